#include "services/ProgramLauncher.h"

#include <algorithm>
#include <cerrno>

namespace quintarn {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

void ProgramLauncher::RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                      const std::string& sParams, const std::string& sDirectory, int nShowCmd)
{
    // The end of a run calls this; nothing that goes wrong here may stop or alter that, so every
    // failure, an exception from a port included, ends silently.
    try {
        if (open({sTopic, sFile, sParams, sDirectory, nShowCmd}) == ShellOpenResult::NoAssociation) {
            // Offered for the very file that had no program; whether a chooser came up is not ours
            // to report, and the window does not wait for the desktop's answer.
            shell_.offerOpenWithInBackground(sFile);
        }
    } catch (...) {
    }
}

ShellOpenResult ProgramLauncher::open(const ShellRequest& request)
{
    if (!request.verb.empty() && !equalsIgnoringAsciiCase(request.verb, "open")) {
        return ShellOpenResult::Failed;
    }
    const ShellFileKind kind = shell_.kindOf(request.file);
    if (kind == ShellFileKind::Missing) {
        return ShellOpenResult::Failed;
    }
    if (kind == ShellFileKind::Program) {
        std::vector<std::string> arguments{request.file};
        for (auto& parameter : splitParameters(request.parameters)) {
            arguments.push_back(std::move(parameter));
        }
        const std::error_code error = shell_.startProgram(arguments, request.directory);
        if (!error) {
            return ShellOpenResult::Started;
        }
        if (error != std::errc::executable_format_error) {
            return ShellOpenResult::Failed;
        }
        // Marked as a program but none (a picture on a FAT stick, say): open it as a document.
    }
    // Nothing waits for the application here: how it ends is not the launcher's to report.
    return shell_.openDocument(request.file, {}).result;
}

std::vector<std::string> ProgramLauncher::splitParameters(std::string_view commandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        const char c = commandLine[i];
        if (c == '\\') {
            std::size_t backslashes = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            inArgument = true;
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
                // With an even count the quote is handled by the next round.
            } else {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            inArgument = true;
            if (inQuotes && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                current.push_back('"');
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && !inQuotes) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        current.push_back(c);
        inArgument = true;
        ++i;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

}  // namespace quintarn
