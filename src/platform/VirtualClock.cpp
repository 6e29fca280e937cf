#include "platform/VirtualClock.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace quintarn {

namespace {

constexpr int kDefaultPeriodMs = 60'000;

class VirtualTimer;

}  // namespace

// What the clock and its timers share; it lives as long as either.
struct VirtualClock::Schedule {
    std::int64_t nowMs = 0;
    std::uint64_t nextArmingNumber = 0;
    int nextTimerId = 1;
    std::vector<VirtualTimer*> timers;
    TickObserver observer;

    VirtualTimer* find(int timerId) const;
    // The armed timer that falls due first at or before limitMs (by arming order among equals);
    // with `deliverableOnly`, leaving out those held back by their own running handler.
    VirtualTimer* nextDue(std::int64_t limitMs, bool deliverableOnly) const;
    // Delivers the tick of `timer` that falls due now, or drops it when it is held back.
    void deliver(VirtualTimer& timer);
};

namespace {

void checkPeriod(int periodMs)
{
    if (periodMs < 1) {
        throw std::invalid_argument("A virtual timer needs a period of at least 1 ms, not " +
                                    std::to_string(periodMs));
    }
}

class VirtualTimer final : public Timer {
public:
    VirtualTimer(std::shared_ptr<VirtualClock::Schedule> schedule, std::function<void()> onTick)
        : schedule_(std::move(schedule)), id_(schedule_->nextTimerId++), onTick_(std::move(onTick))
    {
        schedule_->timers.push_back(this);
    }

    ~VirtualTimer() override
    {
        auto& timers = schedule_->timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    VirtualTimer(const VirtualTimer&) = delete;
    VirtualTimer& operator=(const VirtualTimer&) = delete;

    void setInterval(int periodMs) override
    {
        checkPeriod(periodMs);
        periodMs_ = periodMs;
        if (enabled_) {
            arm();  // a new period restarts the count
        }
    }

    int interval() const override { return periodMs_; }

    void setEnabled(bool enabled) override
    {
        if (enabled && !enabled_) {
            enabled_ = true;
            arm();
        } else if (!enabled) {
            enabled_ = false;
        }
    }

    bool isEnabled() const override { return enabled_; }

    int id() const { return id_; }
    std::int64_t dueAtMs() const { return dueAtMs_; }
    std::uint64_t armingNumber() const { return armingNumber_; }
    // Whether the handler of the current arming is running, which holds its ticks back.
    bool isHeldBack() const
    {
        return std::find(runningArmings_.begin(), runningArmings_.end(), arming_) != runningArmings_.end();
    }
    const std::function<void()>& onTick() const { return onTick_; }

    // Called when its tick falls due, at `nowMs`: the next one falls a period after the due time,
    // or a period after now when that is already past (ticks missed while stalled collapse).
    void rescheduleAfterTick()
    {
        armingNumber_ = schedule_->nextArmingNumber++;
        dueAtMs_ += periodMs_;
        if (dueAtMs_ < schedule_->nowMs) {
            dueAtMs_ = schedule_->nowMs + periodMs_;
        }
    }

    void enterTick() { runningArmings_.push_back(arming_); }
    void leaveTick() { runningArmings_.pop_back(); }

private:
    // A new arming, as QTimer's restart registers a new timer with the event dispatcher.
    void arm()
    {
        armingNumber_ = schedule_->nextArmingNumber++;
        arming_ = armingNumber_;
        dueAtMs_ = schedule_->nowMs + periodMs_;
    }

    std::shared_ptr<VirtualClock::Schedule> schedule_;
    int id_;
    std::function<void()> onTick_;
    int periodMs_ = kDefaultPeriodMs;
    bool enabled_ = false;
    std::int64_t dueAtMs_ = 0;
    std::uint64_t armingNumber_ = 0;
    std::uint64_t arming_ = 0;
    // The armings whose handlers are running, innermost last.
    std::vector<std::uint64_t> runningArmings_;
};

}  // namespace

VirtualTimer* VirtualClock::Schedule::find(int timerId) const
{
    for (auto* timer : timers) {
        if (timer->id() == timerId) {
            return timer;
        }
    }
    return nullptr;
}

VirtualTimer* VirtualClock::Schedule::nextDue(std::int64_t limitMs, bool deliverableOnly) const
{
    VirtualTimer* first = nullptr;
    for (auto* timer : timers) {
        if (!timer->isEnabled() || (deliverableOnly && timer->isHeldBack()) || timer->dueAtMs() > limitMs) {
            continue;
        }
        if (first == nullptr || timer->dueAtMs() < first->dueAtMs() ||
            (timer->dueAtMs() == first->dueAtMs() && timer->armingNumber() < first->armingNumber())) {
            first = timer;
        }
    }
    return first;
}

void VirtualClock::Schedule::deliver(VirtualTimer& timer)
{
    // A tick that fell due during a stall is delivered late, never in the past.
    nowMs = std::max(nowMs, timer.dueAtMs());
    const bool heldBack = timer.isHeldBack();
    timer.rescheduleAfterTick();
    if (heldBack) {
        return;  // Qt drops it: the dispatcher does not send a timer event into its own handler
    }
    const int timerId = timer.id();
    if (observer) {
        observer(timerId, nowMs);
    }
    // Copies: the handler may destroy its own timer, or replace the observer.
    const std::function<void()> handler = timer.onTick();
    timer.enterTick();
    struct LeaveTick {
        Schedule& schedule;
        int timerId;
        ~LeaveTick()
        {
            if (auto* stillThere = schedule.find(timerId)) {
                stillThere->leaveTick();
            }
        }
    } leaveTick{*this, timerId};
    if (handler) {
        handler();
    }
}

VirtualClock::VirtualClock() : schedule_(std::make_shared<Schedule>()) {}

VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::createTimer(std::function<void()> onTick)
{
    return std::make_unique<VirtualTimer>(schedule_, std::move(onTick));
}

void VirtualClock::advance(std::int64_t durationMs)
{
    if (durationMs < 0) {
        throw std::invalid_argument("The virtual clock cannot go back in time");
    }
    const std::int64_t targetMs = schedule_->nowMs + durationMs;
    while (auto* timer = schedule_->nextDue(targetMs, false)) {
        schedule_->deliver(*timer);
    }
    // A handler that advanced the clock itself may have moved it past the target.
    schedule_->nowMs = std::max(schedule_->nowMs, targetMs);
}

bool VirtualClock::advanceToNextTick()
{
    auto* next = schedule_->nextDue(std::numeric_limits<std::int64_t>::max(), true);
    if (next == nullptr) {
        return false;
    }
    const std::int64_t targetMs = std::max(schedule_->nowMs, next->dueAtMs());
    // Held-back ticks due on the way are dropped; the first deliverable one ends the step.
    while (auto* timer = schedule_->nextDue(targetMs, false)) {
        const bool heldBack = timer->isHeldBack();
        schedule_->deliver(*timer);
        if (!heldBack) {
            return true;
        }
    }
    return true;
}

void VirtualClock::stall(std::int64_t durationMs)
{
    if (durationMs < 0) {
        throw std::invalid_argument("The virtual clock cannot go back in time");
    }
    schedule_->nowMs += durationMs;
}

std::int64_t VirtualClock::nowMs() const
{
    return schedule_->nowMs;
}

std::optional<std::int64_t> VirtualClock::nextTickAtMs() const
{
    if (auto* timer = schedule_->nextDue(std::numeric_limits<std::int64_t>::max(), true)) {
        return std::max(schedule_->nowMs, timer->dueAtMs());
    }
    return std::nullopt;
}

std::optional<std::int64_t> VirtualClock::nextDueAtMs() const
{
    if (auto* timer = schedule_->nextDue(std::numeric_limits<std::int64_t>::max(), false)) {
        return std::max(schedule_->nowMs, timer->dueAtMs());
    }
    return std::nullopt;
}

int VirtualClock::armedTimerCount() const
{
    return static_cast<int>(armedTimerIds().size());
}

std::vector<int> VirtualClock::armedTimerIds() const
{
    std::vector<int> ids;
    for (const auto* timer : schedule_->timers) {
        if (timer->isEnabled()) {
            ids.push_back(timer->id());
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void VirtualClock::setTickObserver(TickObserver observer)
{
    schedule_->observer = std::move(observer);
}

}  // namespace quintarn
