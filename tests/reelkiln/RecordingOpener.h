#pragma once

#include "reelkiln/DesktopOpener.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quintarn::reelkiln {

// Records what the window asks the desktop to open instead of opening it. With `lateFailure` set,
// the opener starts but tells a moment later, from a thread of its own, that it opened nothing.
class RecordingOpener : public DesktopOpener {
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
    std::string open(const std::filesystem::path& path, WhenFailed whenFailed) override
    {
        opened.push_back(path);
        if (!lateFailure.empty()) {
            threads.emplace_back([whenFailed = std::move(whenFailed), why = lateFailure] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                whenFailed(why);
            });
        }
        return answer;
    }
    std::vector<std::filesystem::path> opened;
    std::string answer;
    std::string lateFailure;
    std::vector<std::thread> threads;
};

}  // namespace quintarn::reelkiln
