/*
 * Stands in for the capture control in tests. Every operation appends a line to calls_, and most
 * go through perform, which records the call, runs the operation's hook, then throws the
 * CaptureError set by failOperation. Settings and sizes are plain fields behind readSetting,
 * writeSetting and the size setters. The driver list and connectedIndex_ answer DriverIndex and
 * the capability queries. Frame saves go to frames_, which holds the per-call failure rules and
 * the optional writing to disk, and the emit functions pass events to the sink from setEventSink.
 */
#include "FakeCaptureControl.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace quintarn::testing {

namespace {

std::string text(bool on)
{
    return on ? "true" : "false";
}

}  // namespace

FakeCaptureControl::FakeCaptureControl()
{
    // Goes through setDrivers, so the single default driver gets FakeCapabilities' defaults and is
    // connected as index 0.
    setDrivers(std::vector<std::string>{"Fake Camera"}, 0);
}

void FakeCaptureControl::setDrivers(const std::vector<std::string>& names, int connectedIndex)
{
    std::vector<FakeDriver> drivers;
    for (const auto& name : names) {
        drivers.push_back({name, FakeCapabilities{}});
    }
    setDrivers(std::move(drivers), connectedIndex);
}

void FakeCaptureControl::setDrivers(std::vector<FakeDriver> drivers, int connectedIndex)
{
    drivers_ = std::move(drivers);
    // An empty list forces -1 whatever connectedIndex says. A non-empty list takes the index
    // unchecked, and connectedCapabilities guards later reads.
    connectedIndex_ = drivers_.empty() ? -1 : connectedIndex;
}

void FakeCaptureControl::setCapabilities(const FakeCapabilities& capabilities)
{
    // With no valid connected driver (index -1 or out of range), the capabilities are dropped
    // silently.
    if (connectedIndex_ >= 0 && connectedIndex_ < static_cast<int>(drivers_.size())) {
        drivers_[static_cast<std::size_t>(connectedIndex_)].capabilities = capabilities;
    }
}

void FakeCaptureControl::setMaximumSize(int widthPixels, int heightPixels)
{
    maximumWidthPixels_ = widthPixels;
    maximumHeightPixels_ = heightPixels;
}

void FakeCaptureControl::failOperation(const std::string& operation, std::string description)
{
    failingOperations_[operation] = std::move(description);
}

void FakeCaptureControl::clearFailures()
{
    // Hooks and recorded calls stay; setCallHook with an empty hook and clearCalls remove those.
    failingDriverIndexes_.clear();
    frames_.clearFailures();
    failingOperations_.clear();
}

void FakeCaptureControl::setCallHook(const std::string& operation, CallHook hook)
{
    // An empty std::function erases the entry, so setCallHook(op, {}) undoes an earlier hook.
    if (hook) {
        hooks_[operation] = std::move(hook);
    } else {
        hooks_.erase(operation);
    }
}

void FakeCaptureControl::emitStatus(std::int32_t code, const std::string& statusText)
{
    if (events_ != nullptr) {
        events_->OnStatus(code, statusText);
    }
}

void FakeCaptureControl::emitError(std::int32_t code, const std::string& errorText)
{
    if (events_ != nullptr) {
        events_->OnError(code, errorText);
    }
}

void FakeCaptureControl::emitYield()
{
    if (events_ != nullptr) {
        events_->OnYield();
    }
}

void FakeCaptureControl::emitFrame(const VideoHeader& header)
{
    if (events_ != nullptr) {
        events_->OnFrame(header);
    }
}

void FakeCaptureControl::emitVideoStream(const BufferHeader& header)
{
    if (events_ != nullptr) {
        events_->OnVideoStream(header);
    }
}

void FakeCaptureControl::emitWaveStream(const BufferHeader& header)
{
    if (events_ != nullptr) {
        events_->OnWaveStream(header);
    }
}

void FakeCaptureControl::emitCaptureControl()
{
    if (events_ != nullptr) {
        events_->OnCaptureControl();
    }
}

std::vector<std::string> FakeCaptureControl::callsOf(const std::string& operation) const
{
    std::vector<std::string> lines;
    for (const auto& line : calls_) {
        // Matches the bare name or the name followed by a space. So callsOf("Width") gets "Width"
        // but not "setWidth 320", and callsOf("Save") would not match "SaveFrameDIB /x".
        if (line == operation || line.rfind(operation + " ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> FakeCaptureControl::savedFramePaths() const
{
    static const std::string prefix = "SaveFrameDIB ";
    std::vector<std::string> paths;
    for (const auto& line : callsOf("SaveFrameDIB")) {
        // A line with no path yields an empty string, so the list keeps one entry per call.
        paths.push_back(line.size() > prefix.size() ? line.substr(prefix.size()) : std::string{});
    }
    return paths;
}

void FakeCaptureControl::record(const std::string& operation, const std::string& argument)
{
    // An empty argument records only the name, such as "DriverCount"; otherwise the line is
    // "setDriverIndex 2".
    calls_.push_back(argument.empty() ? operation : operation + " " + argument);
}

void FakeCaptureControl::runHook(const std::string& operation, const std::string& argument)
{
    const auto found = hooks_.find(operation);
    if (found != hooks_.end()) {
        // A copy: the hook may replace or remove itself.
        const CallHook hook = found->second;
        hook(argument);
    }
}

void FakeCaptureControl::throwIfTold(const std::string& operation)
{
    const auto found = failingOperations_.find(operation);
    if (found != failingOperations_.end()) {
        throw CaptureError(found->second);
    }
}

void FakeCaptureControl::perform(const std::string& operation, const std::string& argument)
{
    // Recording comes first, so a failed call still shows in calls(). The hook runs before the
    // failure check, so it can add or clear a failure for this very call.
    record(operation, argument);
    runHook(operation, argument);
    throwIfTold(operation);
}

const FakeCapabilities* FakeCaptureControl::connectedCapabilities() const
{
    if (connectedIndex_ < 0 || connectedIndex_ >= static_cast<int>(drivers_.size())) {
        return nullptr;
    }
    return &drivers_[static_cast<std::size_t>(connectedIndex_)].capabilities;
}

int FakeCaptureControl::DriverCount()
{
    record("DriverCount");
    return static_cast<int>(drivers_.size());
}

std::string FakeCaptureControl::DriverName(int index)
{
    record("DriverName", std::to_string(index));
    // An out-of-range index answers an empty name instead of throwing.
    if (index < 0 || index >= static_cast<int>(drivers_.size())) {
        return {};
    }
    return drivers_[static_cast<std::size_t>(index)].name;
}

int FakeCaptureControl::DriverIndex()
{
    record("DriverIndex");
    return connectedIndex_;
}

void FakeCaptureControl::setDriverIndex(int index)
{
    // perform runs first, so failOperation("setDriverIndex", ...) throws its own description
    // before the range and failDriverIndex checks are made.
    perform("setDriverIndex", std::to_string(index));
    if (index < 0 || index >= static_cast<int>(drivers_.size()) || failingDriverIndexes_.count(index) != 0) {
        throw CaptureError("Cannot connect to driver " + std::to_string(index));
    }
    // Changed only after every check passes; a refused index leaves the old driver connected.
    connectedIndex_ = index;
}

std::string FakeCaptureControl::InfoText()
{
    record("InfoText");
    return infoText_;
}

bool FakeCaptureControl::HasSourceDialog()
{
    record("HasSourceDialog");
    // With no connected driver, each Has... query answers false.
    const auto* capabilities = connectedCapabilities();
    return capabilities != nullptr && capabilities->sourceDialog;
}

bool FakeCaptureControl::HasFormatDialog()
{
    record("HasFormatDialog");
    const auto* capabilities = connectedCapabilities();
    return capabilities != nullptr && capabilities->formatDialog;
}

bool FakeCaptureControl::HasDisplayDialog()
{
    record("HasDisplayDialog");
    const auto* capabilities = connectedCapabilities();
    return capabilities != nullptr && capabilities->displayDialog;
}

bool FakeCaptureControl::HasAudio()
{
    record("HasAudio");
    const auto* capabilities = connectedCapabilities();
    return capabilities != nullptr && capabilities->audio;
}

void FakeCaptureControl::ShowSourceDialog()
{
    perform("ShowSourceDialog");
}
void FakeCaptureControl::ShowFormatDialog()
{
    perform("ShowFormatDialog");
}
void FakeCaptureControl::ShowDisplayDialog()
{
    perform("ShowDisplayDialog");
}
void FakeCaptureControl::ShowCompressionDialog()
{
    perform("ShowCompressionDialog");
}
void FakeCaptureControl::ShowAudioDialog()
{
    perform("ShowAudioDialog");
}
void FakeCaptureControl::StartCapture()
{
    perform("StartCapture");
}
void FakeCaptureControl::ProceedCapture()
{
    perform("ProceedCapture");
}
void FakeCaptureControl::AbortCapture()
{
    perform("AbortCapture");
}
void FakeCaptureControl::StopCapture()
{
    perform("StopCapture");
}

void FakeCaptureControl::SaveFrameDIB(const std::string& path)
{
    // Records directly instead of through perform. The hook and the told failure go to
    // frames_.save as one callback, so the saver decides when they run relative to its own call
    // counting and file writing.
    record("SaveFrameDIB", path);
    frames_.save(path, [this](const std::string& argument) {
        runHook("SaveFrameDIB", argument);
        throwIfTold("SaveFrameDIB");
    });
}

void FakeCaptureControl::SaveCaptureFileAs(const std::string& path)
{
    perform("SaveCaptureFileAs", path);
    // Runs only after perform, so a told failure or a throwing hook leaves no file behind.
    if (frames_.writesFiles()) {
        static const std::string content = "fake capture file\n";
        FakeFrameSaver::writeFileOrThrow(path, std::vector<char>(content.begin(), content.end()));
    }
}

bool FakeCaptureControl::readSetting(const char* name, bool value)
{
    // Reads are recorded by bare name, such as "AutoSize", and never fail.
    record(name);
    return value;
}

void FakeCaptureControl::writeSetting(const char* name, bool& setting, bool on)
{
    record(name, text(on));
    // Throws before the assignment, so a refused write keeps the old value while the attempt stays
    // recorded, such as "setAutoSize true".
    throwIfTold(name);
    setting = on;
}

bool FakeCaptureControl::AutoSize()
{
    return readSetting("AutoSize", autoSize_);
}
void FakeCaptureControl::setAutoSize(bool on)
{
    writeSetting("setAutoSize", autoSize_, on);
}
bool FakeCaptureControl::AutoCenter()
{
    return readSetting("AutoCenter", autoCenter_);
}
void FakeCaptureControl::setAutoCenter(bool on)
{
    writeSetting("setAutoCenter", autoCenter_, on);
}
bool FakeCaptureControl::StretchPreview()
{
    return readSetting("StretchPreview", stretchPreview_);
}
void FakeCaptureControl::setStretchPreview(bool on)
{
    writeSetting("setStretchPreview", stretchPreview_, on);
}
bool FakeCaptureControl::PreviewEnabled()
{
    return readSetting("PreviewEnabled", previewEnabled_);
}
void FakeCaptureControl::setPreviewEnabled(bool on)
{
    writeSetting("setPreviewEnabled", previewEnabled_, on);
}
bool FakeCaptureControl::CaptureAudio()
{
    return readSetting("CaptureAudio", captureAudio_);
}
void FakeCaptureControl::setCaptureAudio(bool on)
{
    writeSetting("setCaptureAudio", captureAudio_, on);
}

bool FakeCaptureControl::PreciseCaptureControl()
{
    return readSetting("PreciseCaptureControl", preciseCaptureControl_);
}

void FakeCaptureControl::setPreciseCaptureControl(bool on)
{
    writeSetting("setPreciseCaptureControl", preciseCaptureControl_, on);
}

bool FakeCaptureControl::ConfirmCapture()
{
    return readSetting("ConfirmCapture", confirmCapture_);
}
void FakeCaptureControl::setConfirmCapture(bool on)
{
    writeSetting("setConfirmCapture", confirmCapture_, on);
}
bool FakeCaptureControl::FrameEventsEnabled()
{
    return readSetting("FrameEventsEnabled", frameEventsEnabled_);
}

void FakeCaptureControl::setFrameEventsEnabled(bool on)
{
    writeSetting("setFrameEventsEnabled", frameEventsEnabled_, on);
}

int FakeCaptureControl::Width()
{
    record("Width");
    return widthPixels_;
}

void FakeCaptureControl::setWidth(int pixels)
{
    record("setWidth", std::to_string(pixels));
    throwIfTold("setWidth");
    // Out-of-range sizes are ignored without an error. With the default maximum of 4096,
    // setWidth(5000) is recorded as "setWidth 5000" but Width still answers 640.
    if (pixels >= 1 && pixels <= maximumWidthPixels_) {
        widthPixels_ = pixels;
    }
}

int FakeCaptureControl::Height()
{
    record("Height");
    return heightPixels_;
}

void FakeCaptureControl::setHeight(int pixels)
{
    record("setHeight", std::to_string(pixels));
    throwIfTold("setHeight");
    // The same rule applies to height; 0 or a negative value is ignored too.
    if (pixels >= 1 && pixels <= maximumHeightPixels_) {
        heightPixels_ = pixels;
    }
}

}  // namespace quintarn::testing
