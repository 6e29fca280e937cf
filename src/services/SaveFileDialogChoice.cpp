#include "services/SaveFileDialogChoice.h"

#include "base/PathText.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace quintarn {

namespace {

struct SplitPath {
    std::string folder;
    std::string name;
};

// By the system's separators: "/", and on Windows the backslash too. A root keeps its separator:
// "/name" lies in "/", on Windows "C:\name" in "C:\". The name is always the text's own tail.
SplitPath splitPath(const std::string& text)
{
    const std::filesystem::path path = pathFromUtf8(text);
    return {utf8FromPath(path.parent_path()), utf8FromPath(path.filename())};
}

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The text that lands in the file buffer, before its NUL padding.
std::string fileBufferText(const std::vector<std::string>& paths)
{
    if (paths.size() == 1) {
        return paths.front();
    }
    // Several files: the folder once, then each name; every part ends in a NUL, and one more NUL
    // closes the list.
    std::string text = splitPath(paths.front()).folder;
    text.push_back('\0');
    for (const auto& path : paths) {
        text += splitPath(path).name;
        text.push_back('\0');
    }
    return text;
}

}  // namespace

bool SaveFileDialogChoice::fitsIn(const SaveFileDialogRecord& record) const
{
    if (paths.empty()) {
        return false;
    }
    // A single path needs room for its NUL; the multi-select list brings its own closing NUL.
    const std::size_t fileChars = fileBufferText(paths).size() + (paths.size() == 1 ? 1 : 0);
    const std::size_t titleChars = splitPath(paths.front()).name.size() + 1;
    return fileChars <= record.nMaxFile && fileChars <= record.lpstrFile.size() &&
           titleChars <= record.nMaxFileTitle && titleChars <= record.lpstrFileTitle.size() &&
           fileChars <= std::numeric_limits<std::uint16_t>::max();
}

bool SaveFileDialogChoice::applyTo(SaveFileDialogRecord& record) const
{
    if (!fitsIn(record)) {
        return false;
    }
    const std::string text = fileBufferText(paths);
    record.lpstrFile.replace(0, text.size(), text);
    std::fill(record.lpstrFile.begin() + static_cast<std::ptrdiff_t>(text.size()), record.lpstrFile.end(),
              '\0');

    const SplitPath first = splitPath(paths.front());
    record.lpstrFileTitle.replace(0, first.name.size(), first.name);
    std::fill(record.lpstrFileTitle.begin() + static_cast<std::ptrdiff_t>(first.name.size()),
              record.lpstrFileTitle.end(), '\0');

    std::string extension;
    if (paths.size() == 1) {
        const std::size_t nameOffset = text.size() - first.name.size();
        record.nFileOffset = static_cast<std::uint16_t>(nameOffset);
        const std::size_t dot = first.name.rfind('.');
        if (dot == std::string::npos) {
            // No extension: the offset of the closing NUL.
            record.nFileExtension = static_cast<std::uint16_t>(text.size());
        } else if (dot + 1 == first.name.size()) {
            // A name that ends in a dot.
            record.nFileExtension = 0;
        } else {
            record.nFileExtension = static_cast<std::uint16_t>(nameOffset + dot + 1);
            extension = first.name.substr(dot + 1);
        }
    } else {
        record.nFileOffset = static_cast<std::uint16_t>(first.folder.size() + 1);
        record.nFileExtension = 0;
    }

    record.nFilterIndex = filterIndex;
    record.Flags = readOnlyTicked ? (record.Flags | OFN_READONLY) : (record.Flags & ~OFN_READONLY);
    std::string defaultExtension = record.lpstrDefExt;
    if (!defaultExtension.empty() && defaultExtension.front() == '.') {
        defaultExtension.erase(0, 1);
    }
    const bool extensionDiffers = paths.size() == 1 && !defaultExtension.empty() &&
                                  !equalIgnoringAsciiCase(extension, defaultExtension);
    record.Flags =
        extensionDiffers ? (record.Flags | OFN_EXTENSIONDIFFERENT) : (record.Flags & ~OFN_EXTENSIONDIFFERENT);
    return true;
}

}  // namespace quintarn
