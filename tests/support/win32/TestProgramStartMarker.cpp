// Linked into every Windows test program: when the environment names a file in
// QUINTARN_TEST_START_MARKER, the program creates it as it starts, before its first test.
//
// Under Wine, a program that Wine fails to start and one whose test fails both end with a failure
// status; ctest's way into Wine (scripts/wine-test-program.sh) tells them apart by this file.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool markStarted()
{
    // The C runtime's wide environment may not be set up this early; the system's always is.
    const wchar_t* const name = L"QUINTARN_TEST_START_MARKER";
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);  // characters, with the null
    if (size <= 1) {
        return false;
    }
    std::wstring marker(size, L'\0');
    marker.resize(::GetEnvironmentVariableW(name, marker.data(), size));
    const std::ofstream file{std::filesystem::path(marker)};
    return static_cast<bool>(file);
}

// Created while the program is initialised, before main and its first test.
[[maybe_unused]] const bool startMarked = markStarted();

}  // namespace
