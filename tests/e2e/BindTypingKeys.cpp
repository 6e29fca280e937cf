// Puts letters that the virtual keyboard lacks (such as acircumflex) on keys that carry nothing, for
// as long as the X server runs. xdotool types such a letter by binding it to a spare key for a moment
// and undoing that right after the key press; a program that fetches the keyboard map only once it
// sees the first change reads the undone map and gets no letter, which happens under load. With the
// letters on keys of their own, xdotool presses those keys and nothing changes while it types.
//
// Usage: quintarn_e2e_keys <keysym name>...   (for example: acircumflex udiaeresis)
// Prints each keysym with the key code it was put on.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct KeySymsFree {
    void operator()(KeySym* keySyms) const { XFree(keySyms); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quintarn_e2e_keys <keysym name>...\n");
        return 2;
    }
    std::vector<KeySym> wanted;
    for (int i = 1; i < argc; ++i) {
        const KeySym keySym = XStringToKeysym(argv[i]);
        if (keySym == NoSymbol) {
            std::fprintf(stderr, "quintarn_e2e_keys: not a keysym name: %s\n", argv[i]);
            return 2;
        }
        wanted.push_back(keySym);
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "quintarn_e2e_keys: cannot open the display\n");
        return 1;
    }
    int minKeyCode = 0;
    int maxKeyCode = 0;
    XDisplayKeycodes(display.get(), &minKeyCode, &maxKeyCode);
    int symsPerKeyCode = 0;
    const std::unique_ptr<KeySym, KeySymsFree> map(XGetKeyboardMapping(
        display.get(), static_cast<KeyCode>(minKeyCode), maxKeyCode - minKeyCode + 1, &symsPerKeyCode));
    if (!map || symsPerKeyCode < 1) {
        std::fprintf(stderr, "quintarn_e2e_keys: cannot read the keyboard map\n");
        return 1;
    }
    const auto carriesNothing = [&](int keyCode) {
        const KeySym* syms = map.get() + static_cast<std::ptrdiff_t>(keyCode - minKeyCode) * symsPerKeyCode;
        for (int level = 0; level < symsPerKeyCode; ++level) {
            if (syms[level] != NoSymbol) {
                return false;
            }
        }
        return true;
    };

    // Free keys from the top down; each letter gets one, lower case and upper case.
    int keyCode = maxKeyCode;
    for (const KeySym keySym : wanted) {
        while (keyCode >= minKeyCode && !carriesNothing(keyCode)) {
            --keyCode;
        }
        if (keyCode < minKeyCode) {
            std::fprintf(stderr, "quintarn_e2e_keys: no free key left for %s\n", XKeysymToString(keySym));
            return 1;
        }
        KeySym lower = NoSymbol;
        KeySym upper = NoSymbol;
        XConvertCase(keySym, &lower, &upper);
        KeySym levels[2] = {lower, upper};
        XChangeKeyboardMapping(display.get(), keyCode, 2, levels, 1);
        std::printf("%s on key code %d\n", XKeysymToString(keySym), keyCode);
        --keyCode;
    }
    XSync(display.get(), False);
    return 0;
}
