#pragma once

#include "capture/CaptureControl.h"
#include "support/FakeFrameSaver.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quintarn::testing {

// What a driver offers: the four capability flags of CaptureControl.
struct FakeCapabilities {
    bool sourceDialog = true;
    bool formatDialog = true;
    bool displayDialog = false;
    bool audio = false;
};

struct FakeDriver {
    std::string name;
    FakeCapabilities capabilities;
};

// An in-process capture control for unit tests. It records every operation in order as a line of
// text ("SaveFrameDIB /x/Images/TimeLapse_001.BMP", "setDriverIndex 2", "AutoSize"; arguments
// follow one space, booleans as "true"/"false"), can be told to fail, and can raise the control's
// events into the sink on demand. The wiring calls setEventSink/setPreviewSink are not recorded.
//
// Starts as a typical webcam: one driver "Fake Camera" (source and format dialogs, no display
// dialog, no audio) connected as driver 0, AutoSize and AutoCenter on, the other six settings
// off, a 640 x 480 preview.
class FakeCaptureControl final : public CaptureControl {
public:
    // Called inside an operation, after it is recorded and before its outcome is decided: the
    // place where a real control would let pending events run. Gets the operation's argument
    // (the path for the saves, empty for the others).
    using CallHook = std::function<void(const std::string& argument)>;
    using PathPredicate = FakeFrameSaver::PathPredicate;

    FakeCaptureControl();

    // --- Configuration -------------------------------------------------------------------
    // Replaces the driver list; every driver gets the default capabilities. An empty list is a
    // machine with no device (DriverIndex then answers -1).
    void setDrivers(const std::vector<std::string>& names, int connectedIndex = 0);
    void setDrivers(std::vector<FakeDriver> drivers, int connectedIndex = 0);
    // Capabilities of the connected driver.
    void setCapabilities(const FakeCapabilities& capabilities);
    void setInfoText(std::string text) { infoText_ = std::move(text); }
    // setWidth/setHeight refuse sizes below 1 or above these, leaving the old size.
    void setMaximumSize(int widthPixels, int heightPixels);

    // setDriverIndex(index) fails for these indexes (out-of-range indexes always fail).
    void failDriverIndex(int index) { failingDriverIndexes_.insert(index); }
    // The SaveFrameDIB call with this number (from 1, counting every call) fails.
    void failSaveFrameCall(int callNumber, std::optional<std::string> description = std::nullopt)
    {
        frames_.failSaveFrameCall(callNumber, std::move(description));
    }
    // Every SaveFrameDIB whose path matches fails.
    void failSaveFrameWhen(PathPredicate predicate, std::optional<std::string> description = std::nullopt)
    {
        frames_.failSaveFrameWhen(std::move(predicate), std::move(description));
    }
    // Every call of the named operation fails ("ShowSourceDialog", "StartCapture",
    // "SaveCaptureFileAs", "ProceedCapture", a setting's or size's writer such as "setAutoSize" or
    // "setWidth", ...), with this description; a refused write leaves the value as it was.
    void failOperation(const std::string& operation, std::string description);
    void clearFailures();

    // When on, SaveFrameDIB writes a small real 24-bit BMP at the path (and SaveCaptureFileAs a
    // small file), so tests can look at the disk; a path that cannot be written throws
    // CaptureError("Cannot write <path>: <strerror>"). Off by default: nothing touches the disk.
    void setWriteFiles(bool on) { frames_.setWriteFiles(on); }

    void setCallHook(const std::string& operation, CallHook hook);
    void setSaveFrameHook(CallHook hook) { setCallHook("SaveFrameDIB", std::move(hook)); }

    // --- Events, raised into the sink (nothing happens without one) --------------------------
    void emitStatus(std::int32_t code, const std::string& text);
    void emitError(std::int32_t code, const std::string& text);
    void emitYield();
    void emitFrame(const VideoHeader& header = {});
    void emitVideoStream(const BufferHeader& header = {});
    void emitWaveStream(const BufferHeader& header = {});
    void emitCaptureControl();
    CaptureEvents* eventSink() const { return events_; }
    PreviewSink* previewSink() const { return preview_; }

    // --- What happened -------------------------------------------------------------------
    const std::vector<std::string>& calls() const { return calls_; }
    // The recorded lines of one operation, in order ("SaveFrameDIB" gives the save lines).
    std::vector<std::string> callsOf(const std::string& operation) const;
    // The paths of every SaveFrameDIB call, failed ones included, in order.
    std::vector<std::string> savedFramePaths() const;
    int saveFrameCallCount() const { return frames_.saveFrameCallCount(); }
    void clearCalls() { calls_.clear(); }

    // --- CaptureControl ------------------------------------------------------------------
    void setEventSink(CaptureEvents* events) override { events_ = events; }
    void setPreviewSink(PreviewSink* preview) override { preview_ = preview; }

    int DriverCount() override;
    std::string DriverName(int index) override;
    int DriverIndex() override;
    void setDriverIndex(int index) override;
    std::string InfoText() override;
    // Not recorded: a fixed answer, asked only for the credits.
    std::string CaptureLibraryCredit() override { return "the fake capture library by the tests"; }

    bool HasSourceDialog() override;
    bool HasFormatDialog() override;
    bool HasDisplayDialog() override;
    bool HasAudio() override;

    void ShowSourceDialog() override;
    void ShowFormatDialog() override;
    void ShowDisplayDialog() override;
    void ShowCompressionDialog() override;
    void ShowAudioDialog() override;

    void StartCapture() override;
    void ProceedCapture() override;
    void AbortCapture() override;
    void StopCapture() override;

    void SaveFrameDIB(const std::string& path) override;
    void SaveCaptureFileAs(const std::string& path) override;

    bool AutoSize() override;
    void setAutoSize(bool on) override;
    bool AutoCenter() override;
    void setAutoCenter(bool on) override;
    bool StretchPreview() override;
    void setStretchPreview(bool on) override;
    bool PreviewEnabled() override;
    void setPreviewEnabled(bool on) override;
    bool CaptureAudio() override;
    void setCaptureAudio(bool on) override;
    bool PreciseCaptureControl() override;
    void setPreciseCaptureControl(bool on) override;
    bool ConfirmCapture() override;
    void setConfirmCapture(bool on) override;
    bool FrameEventsEnabled() override;
    void setFrameEventsEnabled(bool on) override;

    int Width() override;
    void setWidth(int pixels) override;
    int Height() override;
    void setHeight(int pixels) override;

private:
    void record(const std::string& operation, const std::string& argument = {});
    // Records the call, runs its hook, then throws if the operation was told to fail.
    void perform(const std::string& operation, const std::string& argument = {});
    void runHook(const std::string& operation, const std::string& argument);
    void throwIfTold(const std::string& operation);
    bool readSetting(const char* name, bool value);
    void writeSetting(const char* name, bool& setting, bool on);
    const FakeCapabilities* connectedCapabilities() const;

    std::vector<FakeDriver> drivers_;
    int connectedIndex_ = 0;
    std::string infoText_ = "Fake Camera: connected";
    int maximumWidthPixels_ = 4096;
    int maximumHeightPixels_ = 4096;

    bool autoSize_ = true;
    bool autoCenter_ = true;
    bool stretchPreview_ = false;
    bool previewEnabled_ = false;
    bool captureAudio_ = false;
    bool preciseCaptureControl_ = false;
    bool confirmCapture_ = false;
    bool frameEventsEnabled_ = false;
    int widthPixels_ = 640;
    int heightPixels_ = 480;

    std::set<int> failingDriverIndexes_;
    std::map<std::string, std::string> failingOperations_;
    std::map<std::string, CallHook> hooks_;

    std::vector<std::string> calls_;
    // The save rules, the files written and the count of SaveFrameDIB calls.
    FakeFrameSaver frames_;
    CaptureEvents* events_ = nullptr;
    PreviewSink* preview_ = nullptr;
};

}  // namespace quintarn::testing
