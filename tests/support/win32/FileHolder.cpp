/*
 * Starts the helper program that holds a file open from another process, passing it the file, a
 * marker path and a hold time, then watches the marker to learn when the hold began. The marker's
 * folder is named by this process's id and this object's address, so holders alive at the same
 * time never share one. When the start fails, process_ stays empty: waitUntilHeld then answers
 * "not started", waitUntilDone returns false and end does nothing.
 */
#include "support/win32/FileHolder.h"

#include "base/ProgramFolder.h"

#include <fstream>
#include <iterator>
#include <thread>
#include <windows.h>

namespace quintarn::testing {

using namespace std::chrono_literals;

FileHolder::FileHolder(const std::filesystem::path& file, std::optional<std::chrono::milliseconds> length)
{
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    markerFolder_ =
        std::filesystem::path(folder) / (L"quintarn-file-holder-" + std::to_wstring(::GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(markerFolder_);
    marker_ = markerFolder_ / L"marker";

    std::error_code error;
    const auto program = programFolderOfThisProcess(error) / L"quintarn_file_holder.exe";
    // Milliseconds as plain digits, so 1500 ms gives "1500"; with no length the holder waits until
    // it is ended.
    const std::wstring lengthArgument = length ? std::to_wstring(length->count()) : L"forever";
    std::wstring commandLine = L"\"" + program.native() + L"\" \"" + file.native() + L"\" \"" +
                               marker_.native() + L"\" " + lengthArgument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // CreateProcessW may write into the command-line buffer, which is why it gets a mutable string
    // rather than a constant one.
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                         nullptr, nullptr, &startup, &started)) {
        process_.reset(started.hProcess);
        ::CloseHandle(started.hThread);
    }
}

FileHolder::~FileHolder()
{
    end();
    std::error_code ignored;
    std::filesystem::remove_all(markerFolder_, ignored);
}

std::string FileHolder::waitUntilHeld()
{
    if (!process_) {
        return "not started";
    }
    // The marker is written whole before the holder goes on; read it once it has text.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(marker_, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing or still empty marker reads as empty text, so polling goes on until text
        // appears or the deadline passes.
        if (!text.empty()) {
            return text;
        }
        std::this_thread::sleep_for(10ms);
    }
    return "no answer";
}

void FileHolder::end()
{
    if (process_) {
        ::TerminateProcess(process_.get(), 9);
        ::WaitForSingleObject(process_.get(), 30'000);
        // Closing the handle here makes a second end(), including the one the destructor makes, do
        // nothing.
        process_.reset();
    }
}

bool FileHolder::waitUntilDone()
{
    return process_ && ::WaitForSingleObject(process_.get(), 30'000) == WAIT_OBJECT_0;
}

}  // namespace quintarn::testing
