#pragma once

#include <array>
#include <string_view>

namespace quintarn {

// One interval a run can use: what the window shows for it, how the base timer Timer1 is set,
// and which timer of the minute chain saves the frame.
struct IntervalRow {
    int index;                   // 0..7
    std::string_view indexText;  // the caption of Label6, "0".."7"
    std::string_view valueText;  // Label4, "5", "10", "30" or "60"
    std::string_view unitText;   // Label5, " Secs" or " Mins" (the space separates it from the value)
    int basePeriodMs;            // period of Timer1: never above one minute
    int stopTimerNumber;         // the chain timer that saves the frame; 0 when Timer1 alone paces
};

// The eight intervals, by index. The minute intervals are counted by one-minute steps of the
// chain Timer2..Timer60, so that no timer runs with a period above 60,000 ms.
class IntervalTable {
public:
    static constexpr int kRowCount = 8;
    static constexpr int kOneMinuteMs = 60'000;

    // Row `index`, 0..7; nullptr for any other number.
    static const IntervalRow* row(int index);
    // The row whose index text is exactly `text` (case and spaces count); nullptr when none is.
    static const IntervalRow* rowWithIndexText(std::string_view text);
    // The row whose stop timer is Timer`timerNumber` (its index is that timer's stop index);
    // nullptr for the other timers.
    static const IntervalRow* rowStoppedBy(int timerNumber);

private:
    static const std::array<IntervalRow, kRowCount> rows_;
};

}  // namespace quintarn
