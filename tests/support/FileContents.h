#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::testing {

// The whole file as bytes, or as text; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path);
std::string fileText(const std::filesystem::path& path);

// The lines of a text file.
std::vector<std::string> readLines(const std::filesystem::path& path);

// Writes `text` to a new file with the given permissions; throws std::runtime_error when it cannot.
void writeFile(const std::filesystem::path& path, const std::string& text,
               std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);

}  // namespace quintarn::testing
