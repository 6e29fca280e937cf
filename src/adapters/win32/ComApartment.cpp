#include "adapters/win32/ComApartment.h"

#include <objbase.h>

namespace quintarn {

ComApartment::ComApartment()
    : entered_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
{
}

ComApartment::~ComApartment()
{
    // S_OK and S_FALSE each count one entry to leave; RPC_E_CHANGED_MODE entered nothing.
    if (SUCCEEDED(entered_)) {
        ::CoUninitialize();
    }
}

}  // namespace quintarn
