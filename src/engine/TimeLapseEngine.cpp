#include "engine/TimeLapseEngine.h"

#include "base/FrameFolder.h"
#include "base/OperationError.h"
#include "base/PathText.h"
#include "engine/IntervalTable.h"
#include "platform/ApplicationTitle.h"

#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace quintarn {

namespace {

constexpr int kLastFrame = FrameFolder::kFramesPerRun;
constexpr const char* kWorking = "Working...";
constexpr const char* kTimerStopped = "Timer Stopped";
constexpr int kShowNormal = 1;  // the companion's window opens normally

// The caption as a 16-bit signed number: a decimal integer with an optional sign, spaces around
// it allowed; nothing for any other text or a number out of range.
std::optional<std::int16_t> captionAsInt16(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 + (digit - '0');
        if (value > std::numeric_limits<std::int16_t>::max() + 1L) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

// The frame number that the counter names, when it is exactly the plain decimal text of a frame
// the sequencer saves ("2".."250"): no sign, space, leading zero or decimal point.
std::optional<int> frameNumberFromCounter(std::string_view text)
{
    if (text.empty() || text.size() > 3 || text.front() == '0') {
        return std::nullopt;
    }
    int number = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        number = number * 10 + (digit - '0');
    }
    if (number < 2 || number > kLastFrame) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

TimeLapseEngine::TimeLapseEngine(RunStateCells cells, TimerFacility& timers, FrameSaver& ezVidCap1,
                                 MessageBoxPort& messages, ShellExecutor& launcher,
                                 std::filesystem::path programFolder, const FolderWriteCheck& folderCheck)
    : cells_(cells), timerFacility_(timers), ezVidCap1_(ezVidCap1), messages_(messages), launcher_(launcher),
      programFolder_(std::move(programFolder)), folderCheck_(folderCheck)
{
    for (int number = 1; number <= kTimerCount; ++number) {
        timers_[static_cast<std::size_t>(number - 1)] =
            timerFacility_.createTimer([this, number] { Timer_Timer(number); });
    }
}

TimeLapseEngine::~TimeLapseEngine() = default;

Timer& TimeLapseEngine::timer(int number)
{
    if (number < 1 || number > kTimerCount) {
        throw std::out_of_range("There is no Timer" + std::to_string(number));
    }
    return *timers_[static_cast<std::size_t>(number - 1)];
}

std::string TimeLapseEngine::frameFileName(int number) const
{
    if (number < 1 || number > kLastFrame) {
        throw std::out_of_range("There is no frame " + std::to_string(number) + " in a run");
    }
    return utf8FromPath(programFolder_ / pathFromUtf8(FrameFolder::kImagesFolderName) /
                        pathFromUtf8(FrameFolder::frameFileName(number)));
}

std::string TimeLapseEngine::framesCannotBeSavedText(const std::string& images, const std::string& why)
{
    // The system's words without their full stop ("Access is denied."), inside the sentence.
    std::string reason = why;
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return "Quintarn saves its frames beside itself, in " + images + ", and cannot write there (" + reason +
           "). Move the Quintarn folder somewhere you can write, such as your Documents folder, and start it "
           "from there.";
}

bool TimeLapseEngine::tellIfFramesCannotBeSaved()
{
    const std::filesystem::path images = programFolder_ / pathFromUtf8(FrameFolder::kImagesFolderName);
    const std::optional<std::string> why = folderCheck_.whyNotWritable(images);
    if (!why) {
        return false;
    }
    cannotSaveTold_ = true;
    messages_.show({framesCannotBeSavedText(utf8FromPath(images), *why), kApplicationTitle,
                    MessageIcon::Information, MessageButtons::Ok});
    return true;
}

void TimeLapseEngine::disableAllTimers()
{
    for (int number = 1; number <= kTimerCount; ++number) {
        timer(number).setEnabled(false);
    }
}

std::optional<std::int16_t> TimeLapseEngine::intervalIndexAsNumber() const
{
    return captionAsInt16(cells_.Label6.text());
}

// --- Interval selector --------------------------------------------------------------------

void TimeLapseEngine::Command3_Click()
{
    const IntervalRow* current = IntervalTable::rowWithIndexText(cells_.Label6.text());
    if (current == nullptr) {
        return;
    }
    const IntervalRow* next = IntervalTable::row(current->index + 1);
    if (next == nullptr) {
        return;  // 60 Mins is the top: no wrap-around
    }
    cells_.Label6.setText(std::string(next->indexText));
    cells_.Label5.setText(std::string(next->unitText));
    cells_.Label4.setText(std::string(next->valueText));
}

void TimeLapseEngine::Command4_Click()
{
    const IntervalRow* current = IntervalTable::rowWithIndexText(cells_.Label6.text());
    if (current == nullptr) {
        return;
    }
    const IntervalRow* previous = IntervalTable::row(current->index - 1);
    if (previous == nullptr) {
        return;  // 5 Secs is the bottom
    }
    cells_.Label6.setText(std::string(previous->indexText));
    cells_.Label5.setText(std::string(previous->unitText));
    cells_.Label4.setText(std::string(previous->valueText));
}

// --- Start and Stop -----------------------------------------------------------------------

void TimeLapseEngine::Command1_Click()
{
    // A restart must not leave a chain timer of the earlier run handing on beside the new run,
    // and no tick may run nested inside the save of frame 1.
    disableAllTimers();
    lostFrames_.clear();
    cannotSaveTold_ = false;
    if (lossReport_ != nullptr) {
        lossReport_->reportLostFrames({});
    }
    if (runRecord_ != nullptr) {
        runRecord_->runStarted();
    }
    cells_.Label2.setText(kWorking);
    cells_.Label1.setText("1");
    const std::optional<LostFrame> failure = saveFrame(1);
    cells_.Label1.setText("2");
    Timer& baseTimer = timer(1);
    const auto index = intervalIndexAsNumber();
    if (const IntervalRow* row = index ? IntervalTable::row(*index) : nullptr) {
        baseTimer.setInterval(row->basePeriodMs);
    }
    baseTimer.setEnabled(true);
    // Reported once the run stands, as the sequencer does: a lost first frame does not stop it.
    if (failure) {
        reportFailure(1, failure->description);
    }
}

void TimeLapseEngine::Command2_Click()
{
    cells_.Label2.setText(kTimerStopped);
    cells_.Label1.setText("1");
    disableAllTimers();
    // On disk before the companion reads it.
    if (runRecord_ != nullptr) {
        runRecord_->runEnded(RunRecord::Ending::Stopped);
    }
    startCompanion();
}

void TimeLapseEngine::startCompanion()
{
    const std::string companion =
        utf8FromPath(programFolder_ / pathFromUtf8(FrameFolder::kCompanionExecutableName));
    launcher_.RunShellExecute("Open", companion, "", "", kShowNormal);
}

// --- The timer chain ----------------------------------------------------------------------

void TimeLapseEngine::Timer_Timer(int number)
{
    if (number < 1 || number > kTimerCount) {
        throw std::out_of_range("There is no Timer" + std::to_string(number));
    }
    if (number == 1) {
        Timer1_Timer();
    } else if (number == kTimerCount) {
        Timer60_Timer();
    } else if (const IntervalRow* row = IntervalTable::rowStoppedBy(number)) {
        stopTimerTick(number, row->index);
    } else {
        chainTimerTick(number);
    }
}

void TimeLapseEngine::Timer1_Timer()
{
    const auto index = intervalIndexAsNumber();
    const IntervalRow* row = index ? IntervalTable::row(*index) : nullptr;
    if (row == nullptr) {
        return;
    }
    Timer& baseTimer = timer(1);
    baseTimer.setInterval(row->basePeriodMs);
    if (row->stopTimerNumber == 0) {
        TakeNextFrame();
    } else {
        // Timer1 has counted the first minute; the chain counts the rest.
        timer(2).setEnabled(true);
        baseTimer.setEnabled(false);
    }
}

void TimeLapseEngine::chainTimerTick(int number)
{
    timer(number + 1).setEnabled(true);
    timer(number).setEnabled(false);
}

void TimeLapseEngine::stopTimerTick(int number, int stopIndex)
{
    const auto index = intervalIndexAsNumber();
    if (index && *index > stopIndex) {
        chainTimerTick(number);
        return;
    }
    // At its own index this timer ends the interval. Below it (the interval was lowered after the
    // chain had passed the new stop timer) the interval is overdue: the frame is saved now and the
    // next interval follows the new index, rather than the chain waiting here for good.
    saveFrameAndHandBack(number);
}

void TimeLapseEngine::Timer60_Timer()
{
    saveFrameAndHandBack(kTimerCount);
}

void TimeLapseEngine::saveFrameAndHandBack(int number)
{
    // The chain is handed back to Timer1 before a failure box opens: the box's nested event loop
    // runs for as long as the user takes, and this stop timer cannot tick inside its own handler,
    // so with the hand-back after the box no later frame of a minute interval would be due until
    // the box closed. This timer is switched off first; when the chain comes round to it again
    // while the box is open, that is a fresh arming, and it ticks and saves inside the box.
    const std::optional<LostFrame> lost = saveNextFrame();
    timer(number).setEnabled(false);
    // The end of a run (frame 250, or Stop during a nested event) puts the counter back to "1".
    if (cells_.Label1.text() != "1") {
        timer(1).setEnabled(true);
    }
    if (lost) {
        reportFailure(lost->number, lost->description);
    }
}

// --- The frame sequencer ------------------------------------------------------------------

std::optional<TimeLapseEngine::LostFrame> TimeLapseEngine::saveFrame(int number)
{
    const std::string path = frameFileName(number);
    std::optional<LostFrame> lost;
    try {
        ezVidCap1_.SaveFrameDIB(path);
    } catch (const OperationError& error) {
        lost = LostFrame{number, error.description(),
                         RunRecordFormat::causeOfFailedSave(path, error.description(), error.code())};
    } catch (const std::exception& error) {
        lost = LostFrame{number, error.what(), FrameLossCause::Camera};
    }
    // Recorded at once, so the record names the frame before anything else can happen (a box, the
    // end of the run, the companion's start).
    if (runRecord_ != nullptr) {
        if (lost) {
            runRecord_->frameLost(number, lost->cause, lost->description);
        } else {
            runRecord_->frameSaved(number);
        }
    }
    return lost;
}

void TimeLapseEngine::TakeNextFrame()
{
    if (const std::optional<LostFrame> lost = saveNextFrame()) {
        reportFailure(lost->number, lost->description);
    }
}

std::optional<TimeLapseEngine::LostFrame> TimeLapseEngine::saveNextFrame()
{
    const std::optional<int> number = frameNumberFromCounter(cells_.Label1.text());
    if (!number) {
        return std::nullopt;
    }
    // A failed save loses that frame only: the counter moves on and the run goes on.
    std::optional<LostFrame> failure = saveFrame(*number);
    if (*number < kLastFrame) {
        cells_.Label1.setText(std::to_string(*number + 1));
    } else {
        disableAllTimers();
        cells_.Label1.setText("1");
        cells_.Label2.setText(kTimerStopped);
        if (runRecord_ != nullptr) {
            runRecord_->runEnded(RunRecord::Ending::Completed);
        }
        startCompanion();
    }
    return failure;
}

void TimeLapseEngine::reportFailure(int number, const std::string& description)
{
    // Every lost frame is named, also those lost while a box is open.
    if (lossReport_ != nullptr) {
        lossReport_->reportLostFrames(lostFrames_.add(number, description));
    }
    if (failureBoxOpen_) {
        return;
    }
    failureBoxOpen_ = true;
    struct CloseBox {
        bool& open;
        ~CloseBox() { open = false; }
    } closeBox{failureBoxOpen_};
    // A folder that takes no file fails every frame alike: what to do is said once in the run,
    // instead of the same system words at every interval.
    if (cannotSaveTold_ &&
        folderCheck_.whyNotWritable(programFolder_ / pathFromUtf8(FrameFolder::kImagesFolderName))) {
        return;
    }
    if (tellIfFramesCannotBeSaved()) {
        return;
    }
    messages_.show({description, kApplicationTitle, MessageIcon::Information, MessageButtons::Ok});
}

}  // namespace quintarn
