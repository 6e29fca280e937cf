/*
 * The Win32 details log: a read-only multiline EDIT control whose lines pass through
 * PathKeepingText before they are shown. Its word-break procedure breaks only at white space, and
 * a window subclass takes over its copy. appendLine and clear write to the control. text and
 * copySelection read it back in the given form, with no-break spaces turned back into spaces. The
 * subclass holds a pointer to this object until the destructor removes it.
 */
#include "reelkiln/win32/Win32DetailsLog.h"

#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorCategory.h"
#include "reelkiln/PathKeepingText.h"

#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>

namespace quintarn::reelkiln {

namespace {

// The same id, together with the procedure, removes the subclass in the destructor.
constexpr UINT_PTR kSubclassId = 1;

bool isBreak(wchar_t character)
{
    return character == L' ' || character == L'\t' || character == L'\r' || character == L'\n';
}

std::wstring textOf(HWND window)
{
    // One more than the length, as GetWindowTextW writes a terminating null; the resize keeps only
    // the characters it copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The clipboard, open for one window while the object lives.
class OpenClipboard {
public:
    // Another window may hold the clipboard; the open then fails and isOpen reports it.
    explicit OpenClipboard(HWND owner) : open_(::OpenClipboard(owner) != 0) {}
    ~OpenClipboard()
    {
        if (open_) {
            ::CloseClipboard();
        }
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;
    bool isOpen() const { return open_; }

private:
    bool open_;
};

// Movable global memory, freed unless the clipboard took it.
struct GlobalMemoryFreer {
    // Runs only when the clipboard did not take the memory, as copySelection releases it once it
    // has.
    void operator()(HGLOBAL memory) const { ::GlobalFree(memory); }
};
using UniqueGlobalMemory = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalMemoryFreer>;

}  // namespace

Win32DetailsLog::Win32DetailsLog(HWND parent, int id)
    : box_(::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                 ES_AUTOVSCROLL,
                             0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr))
{
    // Without the control there is nothing to log into, so construction fails.
    if (!box_) {
        throw std::system_error(lastWindowsError(), "the details log cannot be made");
    }
    ::SendMessageW(box_.get(), EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&breakAtSpacesOnly));
    ::SetWindowSubclass(box_.get(), &boxProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

Win32DetailsLog::~Win32DetailsLog()
{
    ::RemoveWindowSubclass(box_.get(), &boxProcedure, kSubclassId);
}

void Win32DetailsLog::appendLine(const std::string& line)
{
    const int end = ::GetWindowTextLengthW(box_.get());
    // A separator only between lines, so the text never starts with an empty line.
    std::wstring added = end == 0 ? L"" : L"\r\n";
    added += utf16FromUtf8ForDisplay(PathKeepingText::withPathsKeptWhole(line, wholePaths_));
    ::SendMessageW(box_.get(), EM_SETSEL, end, end);
    ::SendMessageW(box_.get(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
}

void Win32DetailsLog::clear()
{
    ::SetWindowTextW(box_.get(), L"");
}

std::wstring Win32DetailsLog::givenText(int from, int to) const
{
    const std::wstring shown = textOf(box_.get());
    // Either order of the ends is accepted and both are clamped to the text: from 7 and to 3 on a
    // text of 5 characters give the range 3 to 5.
    const auto begin = static_cast<std::size_t>(std::max(0, std::min(from, to)));
    const auto end = std::min(shown.size(), static_cast<std::size_t>(std::max(0, std::max(from, to))));
    std::wstring given = begin < end ? shown.substr(begin, end - begin) : std::wstring();
    for (wchar_t& character : given) {
        // Any no-break space becomes a space, including one the given line held itself.
        if (character == L'\u00A0') {
            character = L' ';
        }
    }
    return given;
}

std::string Win32DetailsLog::text() const
{
    std::string given = utf8FromUtf16(givenText(0, ::GetWindowTextLengthW(box_.get())));
    std::string lines;
    for (const char character : given) {
        // Drops the control's carriage returns, leaving \n line ends.
        if (character != '\r') {
            lines += character;
        }
    }
    // A final newline ends the last line; an empty log stays empty.
    return lines.empty() ? lines : lines + '\n';
}

void Win32DetailsLog::copySelection() const
{
    DWORD from = 0;
    DWORD to = 0;
    ::SendMessageW(box_.get(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // With nothing selected, the clipboard is left as it was.
    if (from == to) {
        return;
    }
    const std::wstring given = givenText(static_cast<int>(from), static_cast<int>(to));
    // Counts the terminating null that CF_UNICODETEXT text needs.
    const std::size_t bytes = (given.size() + 1) * sizeof(wchar_t);
    // GMEM_MOVEABLE, as SetClipboardData requires for memory it takes over.
    UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) {
        return;
    }
    void* place = ::GlobalLock(memory.get());
    if (place == nullptr) {
        return;
    }
    std::memcpy(place, given.c_str(), bytes);
    ::GlobalUnlock(memory.get());
    const OpenClipboard clipboard(box_.get());
    // EmptyClipboard makes the box the clipboard's owner before the text is placed.
    if (clipboard.isOpen() && ::EmptyClipboard() &&
        ::SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr) {
        memory.release();  // the clipboard's now
    }
}

int CALLBACK Win32DetailsLog::breakAtSpacesOnly(LPWSTR text, int current, int length, int action)
{
    // As the system's own procedure does, but with spaces, tabs and line ends the only places to
    // break: the no-break spaces of a path, its slashes and backslashes are none.
    switch (action) {
    case WB_ISDELIMITER:
        // A position outside the text is not a delimiter.
        return current >= 0 && current < length && isBreak(text[current]) ? TRUE : FALSE;
    case WB_LEFT: {
        // The start of the word before `current`.
        int at = std::min(std::max(current - 1, 0), length - 1);
        if (at < 0) {
            return 0;
        }
        while (at > 0 && isBreak(text[at])) {
            --at;
        }
        while (at > 0 && !isBreak(text[at - 1])) {
            --at;
        }
        return at;
    }
    case WB_RIGHT: {
        // The start of the next word after `current`.
        int at = std::max(current, 0);
        while (at < length && !isBreak(text[at])) {
            ++at;
        }
        while (at < length && isBreak(text[at])) {
            ++at;
        }
        return at;
    }
    default:
        // Any other action is answered with 0.
        return 0;
    }
}

LRESULT CALLBACK Win32DetailsLog::boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self)
{
    // Copy requests go through copySelection, so the given text is copied; every other message
    // gets the control's own handling.
    if (message == WM_COPY) {
        reinterpret_cast<const Win32DetailsLog*>(self)->copySelection();
        return 0;
    }
    return ::DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace quintarn::reelkiln
