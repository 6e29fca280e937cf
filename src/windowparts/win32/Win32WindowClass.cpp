/*
 * Registers a window class that also owns its large and small icons, and unregisters the class on
 * destruction. The destructor body runs before the members are destroyed, so the icons outlive the
 * registration that names them.
 */
#include "windowparts/win32/Win32WindowClass.h"

#include "base/win32/WindowsErrorCategory.h"

#include <system_error>
#include <utility>

namespace quintarn {

Win32WindowClass::Win32WindowClass(const wchar_t* name, WNDPROC procedure, Icons icons)
    : name_(name), instance_(::GetModuleHandleW(nullptr)), icons_(std::move(icons))
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // get() keeps ownership in icons_, so the handles remain valid while the class is registered.
    // An empty icon gives null, which leaves the choice to the system.
    windowClass.hIcon = icons_.largeIcon.get();
    windowClass.hIconSm = icons_.smallIcon.get();
    windowClass.lpszClassName = name;
    if (::RegisterClassExW(&windowClass) == 0) {
        throw std::system_error(lastWindowsError(), "the window class cannot be registered");
    }
}

// Loads the resource at the sizes the system reports. LoadImageW gives null for a missing
// resource, which becomes an empty UniqueIcon.
Win32WindowClass::Icons Win32WindowClass::iconsFromResource(const wchar_t* resourceName)
{
    const auto load = [resourceName](int sideMetric) {
        const int side = ::GetSystemMetrics(sideMetric);
        return UniqueIcon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), resourceName,
                                                          IMAGE_ICON, side, side, LR_DEFAULTCOLOR)));
    };
    // Square icons use the width metrics as sides, with the large size first and then the small
    // size.
    return {load(SM_CXICON), load(SM_CXSMICON)};
}

Win32WindowClass::~Win32WindowClass()
{
    ::UnregisterClassW(name_, instance_);
}

}  // namespace quintarn
