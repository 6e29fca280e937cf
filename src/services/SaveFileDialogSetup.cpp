#include "services/SaveFileDialogSetup.h"

#include "base/PathText.h"

#include <string_view>

namespace quintarn {

namespace {

// The text of a NUL-padded buffer up to its first NUL.
std::string textBeforeFirstNul(const std::string& buffer)
{
    return buffer.substr(0, buffer.find('\0'));
}

// Reads description/pattern pairs the way the Windows dialog does: an empty description (the
// first of the two closing NUL characters) ends the list.
std::vector<FileTypeFilter> readFilterList(const std::string& list)
{
    std::vector<FileTypeFilter> filters;
    std::size_t cursor = 0;
    const auto nextField = [&list, &cursor]() {
        if (cursor >= list.size()) {
            return std::string{};
        }
        const std::size_t end = std::min(list.find('\0', cursor), list.size());
        std::string field = list.substr(cursor, end - cursor);
        cursor = end + 1;
        return field;
    };
    while (cursor < list.size()) {
        std::string description = nextField();
        if (description.empty()) {
            break;
        }
        filters.push_back({std::move(description), nextField()});
    }
    return filters;
}

}  // namespace

SaveFileDialogSetup SaveFileDialogSetup::fromRecord(const SaveFileDialogRecord& record)
{
    SaveFileDialogSetup setup;
    setup.owner = record.hwndOwner;
    setup.title = record.lpstrTitle;
    setup.initialFolder = record.lpstrInitialDir;
    setup.initialName = textBeforeFirstNul(record.lpstrFile);
    setup.filters = readFilterList(record.lpstrFilter);
    if (!setup.filters.empty()) {
        // An index that names no entry shows the first one, as the Windows dialog does.
        const auto index = record.nFilterIndex;
        setup.selectedFilter = (index >= 1 && index <= setup.filters.size()) ? static_cast<int>(index) : 1;
    }
    std::string_view extension = record.lpstrDefExt;
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    setup.defaultExtension = std::string(extension);
    setup.overwritePrompt = (record.Flags & OFN_OVERWRITEPROMPT) != 0;
    setup.showReadOnlyBox = (record.Flags & OFN_HIDEREADONLY) == 0;
    setup.readOnlyTicked = (record.Flags & OFN_READONLY) != 0;
    setup.multiSelect = (record.Flags & OFN_ALLOWMULTISELECT) != 0;
    setup.fileMustExist = (record.Flags & OFN_FILEMUSTEXIST) != 0;
    return setup;
}

std::string SaveFileDialogSetup::withDefaultExtension(const std::string& path) const
{
    const std::string name = utf8FromPath(pathFromUtf8(path).filename());
    if (defaultExtension.empty() || name.empty() || name.find('.') != std::string::npos) {
        return path;
    }
    return path + "." + defaultExtension;
}

}  // namespace quintarn
