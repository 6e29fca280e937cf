#pragma once

#include "reelkiln/ReelkilnWindowLogic.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace quintarn::reelkiln::testing {

// Stands in for the encoding job in the window logic's tests: each making of a video tells its
// observer the test's news, then waits until the test gives its outcome (finish()), or until the
// window stops it, which ends it Cancelled as the job does. Every making's settings are kept.
class GatedVideoMaker {
public:
    // What the job tells its observer first, on the worker thread.
    std::function<void(EncodingObserver&)> news = [](EncodingObserver&) {};

    ReelkilnWindowLogic::VideoMaker maker()
    {
        return [this](const EncodingSettings& settings, EncodingObserver& observer, std::stop_token stop) {
            {
                const std::lock_guard lock(mutex_);
                settingsSeen_.push_back(settings);
                gate_.notify_all();
            }
            news(observer);
            std::unique_lock lock(mutex_);
            gate_.wait(lock, stop, [this] { return outcome_.has_value(); });
            if (!outcome_) {
                return EncodingOutcome{EncodingStatus::Cancelled, {}, "cancelled: no video was saved"};
            }
            return *std::exchange(outcome_, std::nullopt);
        };
    }
    // Lets the making under way end with `outcome`.
    void finish(EncodingOutcome outcome)
    {
        const std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
        gate_.notify_all();
    }
    // The settings of making number `index` (from 0), once it has started on its thread; none when
    // it has not within 20 s.
    std::optional<EncodingSettings> settingsOfMaking(std::size_t index)
    {
        std::unique_lock lock(mutex_);
        if (!gate_.wait_for(lock, std::chrono::seconds(20), [&] { return settingsSeen_.size() > index; })) {
            return std::nullopt;
        }
        return settingsSeen_[index];
    }

private:
    std::mutex mutex_;
    std::condition_variable_any gate_;
    std::optional<EncodingOutcome> outcome_;
    std::vector<EncodingSettings> settingsSeen_;
};

}  // namespace quintarn::reelkiln::testing
