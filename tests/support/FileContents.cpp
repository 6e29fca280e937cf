/*
 * File helpers for tests: whole-file reads as bytes or text, line reads, and a write that then
 * sets permissions.
 */
#include "support/FileContents.h"

#include "base/PathText.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quintarn::testing {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as stored; a file that cannot be opened yields an empty result.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    // getline drops each line feed; a last line without one is still kept.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void writeFile(const std::filesystem::path& path, const std::string& text, std::filesystem::perms permissions)
{
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            throw std::runtime_error("cannot write " + utf8FromPath(path));
        }
    }
    // Set after the stream has closed, so an owner-read-only mode does not stop the text from
    // being written.
    std::filesystem::permissions(path, permissions);
}

}  // namespace quintarn::testing
