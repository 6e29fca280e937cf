/*
 * A fixed table of the eight intervals, looked up by index, by the exact index caption, or by stop
 * timer; each lookup returns a pointer into the static array, valid for the whole program, or
 * nullptr.
 */
#include "engine/IntervalTable.h"

namespace quintarn {

// Second intervals set Timer1 to the whole interval with no stop timer; minute intervals keep
// Timer1 at one minute and name as stop timer the timer numbered like the minute count.
const std::array<IntervalRow, IntervalTable::kRowCount> IntervalTable::rows_ = {{
    {0, "0", "5", " Secs", 5'000, 0},
    {1, "1", "10", " Secs", 10'000, 0},
    {2, "2", "30", " Secs", 30'000, 0},
    {3, "3", "60", " Secs", kOneMinuteMs, 0},
    {4, "4", "5", " Mins", kOneMinuteMs, 5},
    {5, "5", "10", " Mins", kOneMinuteMs, 10},
    {6, "6", "30", " Mins", kOneMinuteMs, 30},
    {7, "7", "60", " Mins", kOneMinuteMs, 60},
}};

const IntervalRow* IntervalTable::row(int index)
{
    // Negative and too large indices are refused before the array is indexed.
    if (index < 0 || index >= kRowCount) {
        return nullptr;
    }
    return &rows_[static_cast<std::size_t>(index)];
}

const IntervalRow* IntervalTable::rowWithIndexText(std::string_view text)
{
    for (const auto& candidate : rows_) {
        if (candidate.indexText == text) {
            return &candidate;
        }
    }
    return nullptr;
}

const IntervalRow* IntervalTable::rowStoppedBy(int timerNumber)
{
    for (const auto& candidate : rows_) {
        // The zero test keeps a timer number 0 from matching the four second rows.
        if (candidate.stopTimerNumber != 0 && candidate.stopTimerNumber == timerNumber) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace quintarn
