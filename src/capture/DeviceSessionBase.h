#pragma once

#include "capture/CaptureError.h"
#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceControlSet.h"
#include "capture/DeviceStatusText.h"
#include "capture/DeviceSwitch.h"
#include "capture/PreviewSink.h"
#include "capture/RememberedControlSet.h"
#include "capture/RestartSchedule.h"
#include "capture/VideoFormat.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// What every device session keeps alike, whatever runs its devices (a GStreamer pipeline, a Media
// Foundation source reader): which device is connected and in which format, the format and the
// settings chosen for each device, so switching back or reconnecting keeps them, why nothing
// runs, and when a device that went silent is started again (RestartSchedule). It switches through
// DeviceSwitch, so a device or format that fails leaves the previous one running, and reports
// connections, format changes and failures as OnStatus and OnError.
//
// A session derives from DeviceSessionOf<its device type> and says, through the hooks below, how
// its devices start, stop and deliver.
class DeviceSessionBase : private DeviceSwitch::Steps {
public:
    using Clock = std::chrono::steady_clock;
    struct Timeouts {
        std::chrono::milliseconds connect{8000};     // for a device's first picture
        std::chrono::milliseconds firstFrame{4000};  // for a settled picture to save after connecting
    };

    DeviceSessionBase(const DeviceSessionBase&) = delete;
    DeviceSessionBase& operator=(const DeviceSessionBase&) = delete;

    // The list, indexed from 0 (DeviceSessionOf).
    virtual int deviceCount() const = 0;
    std::string deviceName(int index) const override = 0;
    virtual std::string deviceLocation(int index) const = 0;
    // The device's name as the list of devices shows it.
    virtual std::string listName(int index) const { return deviceName(index); }
    // The formats device `index` offers, in a stable order; empty when it cannot say.
    virtual std::vector<VideoFormat> formatsOf(int index) = 0;

    int connectedIndex() const { return connectedIndex_; }
    // The format of the connected device (or of the one that last failed).
    const VideoFormat& format() const { return format_; }
    // The format the connected device delivers; empty when none is connected.
    VideoFormat videoFormat() const { return connectedIndex_ >= 0 ? format_ : VideoFormat{}; }
    // The connected device runs and has not failed.
    virtual bool isConnected() const = 0;
    const std::string& lastFailure() const { return lastFailure_; }
    // Why nothing is connected, when something stands in the way of every device.
    void setFailure(std::string failure) { lastFailure_ = std::move(failure); }
    DeviceControlSet* controls() const { return controls_.get(); }
    // What the status panel says of the device.
    std::string describe() const;

    // Connects device `index` in the format last chosen for it (else its first format). Throws
    // CaptureError and keeps the previous device when it fails.
    void connect(int index);
    // Switches the connected device to `format`; throws CaptureError and keeps the old format
    // when it fails.
    void changeFormat(const VideoFormat& format);

    // The running device's preview goes to `sink` (not owned; may be null), and so does every
    // device's that starts later.
    void setPreviewSink(PreviewSink* sink);
    // Applies the settings' preview (and, where the device layer has them, frame-event) parts to
    // the running device.
    virtual void applySettings() = 0;

protected:
    // `events` and `settings` must outlive the session.
    DeviceSessionBase(CaptureEvents& events, const CaptureSettings& settings, Timeouts timeouts);
    // A session's own destructor releases its device, so the controls go before what they adjust.
    ~DeviceSessionBase() override = default;

    // A restart of the connected device keeps counting its attempts (RestartSchedule gives up
    // after a few); any other start counts afresh.
    enum class RestartCount { StartOver, KeepCounting };

    // Stops the running device and releases it; releaseControls() first.
    void release() override = 0;
    // Starts device `index` in `format`, waiting at most `firstPictureTimeout` for its first
    // picture (not at all for zero), and makes it the connected one with becameConnected(index,
    // format, count). Throws CaptureError and leaves nothing running when it fails.
    virtual void startDevice(int index, const VideoFormat& format,
                             std::chrono::milliseconds firstPictureTimeout, RestartCount count) = 0;
    // The format a first connection to device `index` uses. Throws CaptureError when the device
    // cannot say (its source cannot be made).
    virtual VideoFormat firstFormatOf(int index) = 0;
    // The adjustable controls of the connected device while it runs; null when it has none.
    virtual std::unique_ptr<DeviceControlSet> runningControls() = 0;
    // How long the running device has sent no picture (since it started, before its first); empty
    // when nothing runs.
    virtual std::optional<Clock::duration> silentFor() const = 0;
    // Hands the running device's preview, if one runs, to `sink`.
    virtual void showPreviewOn(PreviewSink* sink) = 0;

    // Starts device `index` in `format` as a fresh connection (DeviceSwitch::Steps): waits for its
    // first picture, and the restart count starts over.
    void start(int index, const VideoFormat& format) final;
    // Device `index` now runs in `format`: it is the connected one and the format chosen for it,
    // and its controls (runningControls) take the values chosen for it before.
    void becameConnected(int index, const VideoFormat& format, RestartCount count);
    // The controls of the running device again, with the values chosen for it before.
    void makeControls();
    void releaseControls() { controls_.reset(); }
    // Tells the loss of the connected device as OnError, once until it connects again.
    void reportLoss(const std::string& message);
    // Starts the connected device again when it has sent nothing for a while, on its
    // RestartSchedule. Called every half second.
    void restartWhenDue();
    // Starts the connected device again at once, without waiting for its first picture, so the
    // window never waits on a device that may not answer; the next rounds of restartWhenDue tell
    // whether it delivers. `status` goes out as OnStatus first. A failure keeps the device chosen,
    // with the failure as the reason it does not run.
    void restartConnected(const std::string& status);

    // The newest picture for a save to `path`: `running` says whether the device layer has
    // anything running, and `take(settledBy)` takes the picture from it, waiting for a settled one
    // only until `settledBy`, so only a save right after connecting waits. A failure of either is
    // thrown as CaptureError "Cannot save a frame to <path>: <why>", with the code of `take`'s.
    template <class Take>
    auto pictureForSave(const std::string& path, bool running, const Take& take) const
        -> decltype(take(Clock::time_point{}))
    {
        if (!running || connectedIndex_ < 0) {
            throw CaptureError(cannotSave(path, DeviceStatusText::whyNoPicture(statusFacts())));
        }
        try {
            return take(connectedAt_ + timeouts_.firstFrame);
        } catch (const CaptureError& error) {
            throw CaptureError(cannotSave(path, error.description()), error.code());
        }
    }

    CaptureEvents& events_;
    const CaptureSettings& settings_;
    Timeouts timeouts_;
    PreviewSink* previewSink_ = nullptr;  // not owned
    std::string lastFailure_;

private:
    static std::string cannotSave(const std::string& path, const std::string& why);
    DeviceStatusText::Session statusFacts() const;
    void switchTo(int index, const VideoFormat& format, std::int32_t statusCode, std::int32_t errorCode,
                  const std::string& failurePrefix);
    // DeviceSwitch::Steps (release and start above; deviceName public).
    void keepStopped(int index, const VideoFormat& format, const std::string& failure) override;

    int connectedIndex_ = -1;
    VideoFormat format_;
    std::map<int, VideoFormat> chosenFormats_;  // per device, so switching back keeps its format
    // Per device: an entry keeps its place in the list, and a device that comes back takes its
    // old one, so the values follow the device.
    std::map<int, RememberedControlSet::Values> chosenControls_;
    std::unique_ptr<DeviceControlSet> controls_;
    Clock::time_point connectedAt_;
    Clock::time_point lastStart_;  // of the last restart
    bool lossReported_ = false;    // the connected device's loss went out as OnError once
    RestartSchedule restarts_;
};

// A device session over a device layer's own kind of device (anything with displayName() and
// location()), kept in the order the list shows them.
template <class Device> class DeviceSessionOf : public DeviceSessionBase {
public:
    const std::vector<std::shared_ptr<Device>>& devices() const { return devices_; }
    // Null when none is connected.
    std::shared_ptr<Device> connectedDevice() const
    {
        return connectedIndex() >= 0 ? devices_[static_cast<std::size_t>(connectedIndex())] : nullptr;
    }

    int deviceCount() const override { return static_cast<int>(devices_.size()); }
    std::string deviceName(int index) const override { return device(index).displayName(); }
    std::string deviceLocation(int index) const override { return device(index).location(); }

protected:
    DeviceSessionOf(std::vector<std::shared_ptr<Device>> devices, CaptureEvents& events,
                    const CaptureSettings& settings, Timeouts timeouts)
        : DeviceSessionBase(events, settings, timeouts), devices_(std::move(devices))
    {
    }

    Device& device(int index) const { return *devices_[static_cast<std::size_t>(index)]; }

    std::vector<std::shared_ptr<Device>> devices_;
};

}  // namespace quintarn
