#include "reelkiln/ShellDesktopOpener.h"

#include "base/win32/UniqueHandle.h"
#include "base/win32/WindowsErrorCategory.h"

// windows.h first: shellapi.h builds on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace quintarn::reelkiln {

std::string ShellDesktopOpener::open(const std::filesystem::path& path, WhenFailed)
{
    // Absolute: the shell resolves a relative name against a working folder of its choosing.
    const std::wstring target = std::filesystem::absolute(path).native();
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // NOASYNC: done before we return, even from a thread that ends soon; FLAG_NO_UI: no error box,
    // we say why; NOCLOSEPROCESS: the started program's handle, closed here, not leaked.
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    request.lpFile = target.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&request) == 0) {
        const std::error_code error = lastWindowsError();
        // The shell's own answer: the last error is not always ERROR_NO_ASSOCIATION then.
        if (reinterpret_cast<INT_PTR>(request.hInstApp) == SE_ERR_NOASSOC ||
            error.value() == ERROR_NO_ASSOCIATION) {
            return "Windows has no program for this kind of file";
        }
        return "Windows cannot open it: " + error.message();
    }
    const UniqueHandle started(request.hProcess);  // none when an already running program took it
    return {};
}

}  // namespace quintarn::reelkiln
