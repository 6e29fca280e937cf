/*
 * Turns a Win32 error or HRESULT into text by asking FormatMessageW of the system's message table
 * and, when that is silent, of a named loaded module's, then trims the ending and converts to
 * UTF-8.
 */
#include "base/win32/WindowsErrorText.h"

#include "base/win32/Utf16Text.h"

#include <cstdio>
#include <windows.h>

namespace quintarn {
namespace {

std::wstring messageFrom(DWORD source, HMODULE module, DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(source | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                         code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    ::LocalFree(text);
    return message;
}

}  // namespace

std::string windowsErrorText(unsigned long code, const wchar_t* module)
{
    std::wstring message = messageFrom(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    if (message.empty() && module != nullptr) {
        // GetModuleHandleW only finds a module already loaded and does not load one, so a DLL not
        // in the process gives no message.
        if (HMODULE loaded = ::GetModuleHandleW(module)) {
            message = messageFrom(FORMAT_MESSAGE_FROM_HMODULE, loaded, code);
        }
    }
    // With spaces and full stops stripped too, a message such as "Access is denied." followed by a
    // line break ends at "denied".
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) {
        char number[32];
        std::snprintf(number, sizeof number, "error 0x%08lX", code);
        return number;
    }
    return utf8FromUtf16(message);
}

}  // namespace quintarn
