#pragma once

#include "base/PathText.h"
#include "platform/DocumentOpener.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quintarn::reelkiln {

// Records what the window asks the desktop to open instead of opening it. With `answer` set, the
// desktop does not open it and says that; with `lateFailure` set, it starts but tells a moment
// later, from a thread of its own, that it opened nothing.
class RecordingOpener : public DocumentOpener {
public:
    ~RecordingOpener() override { waitForLateFailures(); }
    // Returns once every late failure has been told.
    void waitForLateFailures()
    {
        for (std::thread& thread : threads) {
            thread.join();
        }
        threads.clear();
    }
    DocumentOpening openDocument(const std::string& file, WhenNotOpened whenNotOpened) override
    {
        opened.push_back(pathFromUtf8(file));
        if (!lateFailure.empty()) {
            threads.emplace_back([whenNotOpened = std::move(whenNotOpened), why = lateFailure] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                whenNotOpened(why);
            });
        }
        return {answer.empty() ? ShellOpenResult::Started : answerResult, answer};
    }
    std::vector<std::filesystem::path> opened;
    std::string answer;
    ShellOpenResult answerResult = ShellOpenResult::NoAssociation;  // when `answer` is set
    std::string lateFailure;
    std::vector<std::thread> threads;
};

}  // namespace quintarn::reelkiln
