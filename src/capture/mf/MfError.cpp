/*
 * Turns an HRESULT into text through windowsErrorText, which also looks in mferror.dll for Media
 * Foundation's codes, and into a CaptureError carrying both the text and the code.
 */
#include "capture/mf/MfError.h"

#include "base/win32/WindowsErrorText.h"
#include "capture/CaptureError.h"

namespace quintarn {

std::string MfError::describe(HRESULT result)
{
    return windowsErrorText(static_cast<unsigned long>(result), L"mferror.dll");
}

void MfError::check(HRESULT result, const std::string& what)
{
    if (FAILED(result)) {
        // The HRESULT's bits are kept as the error's signed 32-bit code.
        throw CaptureError(what + ": " + describe(result), static_cast<std::int32_t>(result));
    }
}

}  // namespace quintarn
