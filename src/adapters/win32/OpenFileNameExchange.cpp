#include "adapters/win32/OpenFileNameExchange.h"

#include "base/PathText.h"
#include "base/win32/Utf16Text.h"

#include <filesystem>
#include <string_view>

namespace quintarn {

namespace {

// Hook and template flags name a procedure or a resource that is never given.
constexpr DWORD kNoHookOrTemplate =
    ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);

std::string_view textBeforeFirstNul(std::string_view buffer)
{
    return buffer.substr(0, buffer.find('\0'));
}

std::wstring_view textBeforeFirstNul(std::wstring_view buffer)
{
    return buffer.substr(0, buffer.find(L'\0'));
}

// A buffer of exactly `units` UTF-16 units: the text, then NUL characters. A text that leaves no
// room for its NUL is not suggested at all rather than cut.
std::wstring nulPaddedBuffer(std::string_view utf8, std::uint32_t units)
{
    std::wstring buffer(units, L'\0');
    const std::wstring text = utf16FromUtf8(textBeforeFirstNul(utf8));
    if (text.size() < buffer.size()) {
        buffer.replace(0, text.size(), text);
    }
    return buffer;
}

const wchar_t* textOrNone(const std::wstring& text)
{
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

OpenFileNameExchange::OpenFileNameExchange(const SaveFileDialogRecord& record)
    // Two more NUL characters after the list: a record that lacks its closing pair still ends.
    : filter_(utf16FromUtf8(record.lpstrFilter) + std::wstring(2, L'\0')),
      file_(nulPaddedBuffer(record.lpstrFile, record.nMaxFile)),
      fileTitle_(nulPaddedBuffer(record.lpstrFileTitle, record.nMaxFileTitle)),
      initialFolder_(utf16FromUtf8(record.lpstrInitialDir)), title_(utf16FromUtf8(record.lpstrTitle))
{
    std::string_view extension = record.lpstrDefExt;
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    defaultExtension_ = utf16FromUtf8(extension);

    DWORD flags = record.Flags & kNoHookOrTemplate;
    if ((flags & OFN_ALLOWMULTISELECT) != 0 && (flags & OFN_EXPLORER) == 0) {
        // The old-style dialog separates several names by spaces, which names may hold.
        addedFlags_ = OFN_EXPLORER;
        flags |= OFN_EXPLORER;
    }

    native_.lStructSize = sizeof native_;
    native_.hwndOwner = reinterpret_cast<HWND>(record.hwndOwner);
    native_.hInstance = nullptr;
    native_.lpstrFilter = filter_.c_str();
    native_.lpstrCustomFilter = nullptr;
    native_.nMaxCustFilter = 0;
    native_.nFilterIndex = record.nFilterIndex;
    native_.lpstrFile = file_.data();
    native_.nMaxFile = static_cast<DWORD>(file_.size());
    native_.lpstrFileTitle = fileTitle_.data();
    native_.nMaxFileTitle = static_cast<DWORD>(fileTitle_.size());
    native_.lpstrInitialDir = textOrNone(initialFolder_);
    native_.lpstrTitle = textOrNone(title_);
    native_.Flags = flags;
    native_.nFileOffset = 0;
    native_.nFileExtension = 0;
    native_.lpstrDefExt = textOrNone(defaultExtension_);
    native_.lCustData = 0;
    native_.lpfnHook = nullptr;
    native_.lpTemplateName = nullptr;
}

SaveFileDialogChoice OpenFileNameExchange::choice() const
{
    SaveFileDialogChoice choice;
    choice.filterIndex = native_.nFilterIndex;
    choice.readOnlyTicked = (native_.Flags & OFN_READONLY) != 0;

    // One file: its full path, then NUL (what follows may be left from the initial name). Several
    // (Explorer style): the folder, NUL, each name followed by NUL, and one more NUL; the dialog
    // tells them apart by the name's offset, which then follows the folder's NUL.
    const std::wstring_view buffer(file_);
    const std::wstring_view first = textBeforeFirstNul(buffer);
    const std::size_t nameOffset = native_.nFileOffset;
    const bool severalFiles = (native_.Flags & OFN_ALLOWMULTISELECT) != 0 && nameOffset == first.size() + 1 &&
                              nameOffset < buffer.size();
    if (!severalFiles) {
        choice.paths.push_back(utf8FromUtf16(first));
        return choice;
    }
    const std::filesystem::path folder(first);
    for (std::size_t start = nameOffset; start < buffer.size() && buffer[start] != L'\0';) {
        const std::wstring_view name = textBeforeFirstNul(buffer.substr(start));
        choice.paths.push_back(utf8FromPath(folder / name));
        start += name.size() + 1;
    }
    return choice;
}

bool OpenFileNameExchange::writeAnswerInto(SaveFileDialogRecord& record) const
{
    SaveFileDialogRecord answered = record;
    answered.Flags = native_.Flags & ~addedFlags_;
    if (!choice().applyTo(answered)) {
        return false;
    }
    record = std::move(answered);
    return true;
}

}  // namespace quintarn
