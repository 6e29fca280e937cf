#include "base/win32/ComApartment.h"

#include "base/OperationError.h"
#include "base/win32/WindowsErrorText.h"

#include <objbase.h>

namespace quintarn {

ComApartment::ComApartment(Kind kind)
{
    const HRESULT result = ::CoInitializeEx(nullptr, kind == Kind::SingleThreaded ? COINIT_APARTMENTTHREADED
                                                                                  : COINIT_MULTITHREADED);
    if (result == RPC_E_CHANGED_MODE) {
        return;  // in the other kind of apartment already
    }
    if (FAILED(result)) {
        throw OperationError("COM cannot start: " + windowsErrorText(static_cast<unsigned long>(result)),
                             static_cast<std::int32_t>(result));
    }
    initialised_ = true;  // S_OK or S_FALSE: each is paired with one CoUninitialize
}

ComApartment::~ComApartment()
{
    if (initialised_) {
        ::CoUninitialize();
    }
}

}  // namespace quintarn
