#include "capture/GstCaptureControl.h"

#include "base/posix/AtomicFileWriter.h"
#include "base/posix/UniqueFd.h"
#include "capture/CaptureStatusCode.h"
#include "capture/SampleBmpEncoder.h"
#include "capture/SystemDeviceCatalog.h"
#include "capture/VideoFormatCaps.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <map>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

constexpr int kDesignWidth = 160;  // the preview area's size on the window before any device
constexpr int kDesignHeight = 120;
constexpr int kLargestPreviewSide = 8192;
constexpr int kYieldPeriodMs = 25;  // OnYield at least this often during a capture (40 a second)
constexpr int kFinishTimeoutMs = 15000;

std::string defaultCaptureFilePath()
{
    std::filesystem::path folder;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        folder = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        folder = std::filesystem::path(home) / ".cache";
    } else {
        folder = std::filesystem::temp_directory_path() / ("quintarn-" + std::to_string(getuid()));
    }
    return (folder / "quintarn" / "Capture.avi").string();
}

std::string causeOf(int errorNumber)
{
    return std::system_category().message(errorNumber);
}

// Removes a file when it goes away, unless told to keep it.
class RemoveFileUnlessKept {
public:
    explicit RemoveFileUnlessKept(std::string path) : path_(std::move(path)) {}
    ~RemoveFileUnlessKept()
    {
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    RemoveFileUnlessKept(const RemoveFileUnlessKept&) = delete;
    RemoveFileUnlessKept& operator=(const RemoveFileUnlessKept&) = delete;
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

}  // namespace

class GstCaptureControl::Impl : public CapturePipeline::Listener {
public:
    explicit Impl(GstCaptureControlOptions options);
    ~Impl() override;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Waits until the start-up has finished (on the window's thread; once it has, at no cost).
    void awaitStartup();
    // The audio sources, listed beside the start-up; waits for the list.
    const std::vector<std::shared_ptr<AudioDevice>>& audioDevices();

    // Listener: on the window's thread, from the bus watch.
    void pipelineError(const std::string& message) override;
    void pipelineFrame(const VideoHeader& header) override;
    void pipelineVideoStream(const BufferHeader& header) override;
    void pipelineWaveStream(const BufferHeader& header) override;

    std::shared_ptr<CaptureDevice> connectedDevice() const
    {
        return connectedIndex >= 0 ? devices[static_cast<std::size_t>(connectedIndex)] : nullptr;
    }
    bool isConnected() const { return pipeline && !pipeline->failed(); }
    void requireIdle(const char* what) const;
    void requireDialogs() const;

    // `whileStarting` as for CapturePipeline::start.
    std::unique_ptr<CapturePipeline> startPipeline(int index, const VideoFormat& format,
                                                   std::optional<PipelineSpec::Recording> recording,
                                                   const std::function<void()>& whileStarting = {});
    // Connects device `index` in `format`; on failure the previous device and format run again and
    // CaptureError is thrown with `failurePrefix` and GStreamer's message.
    void switchTo(int index, const VideoFormat& format, std::int32_t statusCode, std::int32_t errorCode,
                  const std::string& failurePrefix);
    void adoptPipeline(std::unique_ptr<CapturePipeline> started, int index, const VideoFormat& format);
    void restartLivePipeline();
    void discardCapture();
    void runCapture();
    void yieldOnce();
    void applyAutoSize();

    void raiseStatus(std::int32_t code, const std::string& text)
    {
        if (events != nullptr) {
            events->OnStatus(code, text);
        }
    }
    void raiseError(std::int32_t code, const std::string& text)
    {
        if (events != nullptr) {
            events->OnError(code, text);
        }
    }
    void notifyPreviewArea()
    {
        if (preview != nullptr) {
            preview->previewAreaChanged();
        }
    }

    // On the start-up thread: GStreamer, the device list, the first device connected.
    void startUp();

    // The start-up runs on a thread of its own; the audio sources are listed on another, begun by
    // the start-up once the first device's elements are made.
    std::future<void> startup;
    std::future<std::vector<std::shared_ptr<AudioDevice>>> audioListing;
    std::vector<std::shared_ptr<AudioDevice>> audioSources;
    bool onStartupThread = false;  // only the start-up thread sets it, while it runs

    GstCaptureControlOptions options;
    std::shared_ptr<DeviceCatalog> catalog;
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    CaptureEvents* events = nullptr;
    PreviewSink* preview = nullptr;
    DeviceDialogPort* dialogs = nullptr;

    int connectedIndex = -1;
    VideoFormat format;
    std::map<int, VideoFormat> chosenFormats;  // per device, so switching back keeps its format
    std::unique_ptr<CapturePipeline> pipeline;
    std::unique_ptr<DeviceControlSet> controls;
    std::chrono::steady_clock::time_point connectedAt;
    std::string lastFailure;

    bool autoSize = true;
    bool autoCenter = true;
    bool stretchPreview = false;
    bool previewEnabled = true;
    bool captureAudio = false;
    bool preciseCaptureControl = false;
    bool confirmCapture = false;
    bool frameEventsEnabled = false;
    int width = kDesignWidth;
    int height = kDesignHeight;
    DisplayOptions display;
    CompressionOptions compression;
    AudioOptions audio;

    SampleBmpEncoder bmpEncoder;

    enum class CaptureState { Idle, WaitingToProceed, Recording, Finishing };
    CaptureState captureState = CaptureState::Idle;
    bool stopRequested = false;
    bool proceedRequested = false;
    bool abortRequested = false;
    RecordingStatistics lastStatistics;
};

GstCaptureControl::Impl::Impl(GstCaptureControlOptions givenOptions) : options(std::move(givenOptions))
{
    // Starting GStreamer, asking the device monitor for the devices and waiting for the first
    // device's first picture take tens of milliseconds, listing the audio sources (PulseAudio)
    // as long again: done beside the window being built, they cost its start-up little.
    startup = std::async(std::launch::async, [this] { startUp(); });
}

void GstCaptureControl::Impl::startUp()
{
    onStartupThread = true;
    struct LeaveStartupThread {
        bool& flag;
        ~LeaveStartupThread() { flag = false; }
    } leave{onStartupThread};
    if (!gst_is_initialized()) {
        GError* rawError = nullptr;
        if (!gst_init_check(nullptr, nullptr, &rawError)) {
            GErrorPtr error(rawError);
            lastFailure =
                std::string("GStreamer cannot start: ") + (error ? error->message : "unknown error");
            return;
        }
    }
    if (options.captureFilePath.empty()) {
        options.captureFilePath = defaultCaptureFilePath();
    }
    catalog = options.catalog ? options.catalog : SystemDeviceCatalog::forThisMachine();
    devices = catalog->videoDevices();
    // The audio sources are listed while the first device starts: after its elements are made,
    // as GStreamer loads one plugin at a time and PulseAudio's would hold up the device's.
    const auto listAudioSources = [this] {
        if (!audioListing.valid()) {
            audioListing =
                std::async(std::launch::async, [catalog = catalog] { return catalog->audioDevices(); });
        }
    };
    if (!options.connectFirstDevice) {
        listAudioSources();
        return;
    }
    // The first device that connects; a busy camera should not leave the program without a picture.
    for (std::size_t index = 0; index < devices.size(); ++index) {
        const VideoFormat start = VideoFormatCaps::chooseDefault(devices[index]->formats());
        try {
            adoptPipeline(startPipeline(static_cast<int>(index), start, std::nullopt, listAudioSources),
                          static_cast<int>(index), start);
            applyAutoSize();
            break;
        } catch (const CaptureError& error) {
            lastFailure =
                "Could not connect to " + devices[index]->displayName() + ": " + error.description();
        }
    }
    listAudioSources();  // when no device got as far as starting
}

void GstCaptureControl::Impl::awaitStartup()
{
    if (startup.valid()) {
        startup.get();  // a failure other than a device's is raised here, at the first call
        // The pipeline was started on the start-up thread; its messages come to this one.
        if (pipeline) {
            pipeline->watchBus();
        }
    }
}

const std::vector<std::shared_ptr<AudioDevice>>& GstCaptureControl::Impl::audioDevices()
{
    awaitStartup();
    if (audioListing.valid()) {
        audioSources = audioListing.get();
    }
    return audioSources;
}

GstCaptureControl::Impl::~Impl()
{
    if (startup.valid()) {
        startup.wait();
    }
    if (audioListing.valid()) {
        audioListing.wait();
    }
    controls.reset();
    pipeline.reset();
}

void GstCaptureControl::Impl::requireIdle(const char* what) const
{
    if (captureState != CaptureState::Idle) {
        throw CaptureError(std::string("Cannot ") + what + " while a capture is running");
    }
}

void GstCaptureControl::Impl::requireDialogs() const
{
    if (dialogs == nullptr) {
        throw CaptureError("The device dialogs cannot be shown here");
    }
}

std::unique_ptr<CapturePipeline>
GstCaptureControl::Impl::startPipeline(int index, const VideoFormat& startFormat,
                                       std::optional<PipelineSpec::Recording> recording,
                                       const std::function<void()>& whileStarting)
{
    PipelineSpec spec;
    spec.device = devices[static_cast<std::size_t>(index)];
    spec.format = startFormat;
    spec.recording = std::move(recording);
    if (spec.format.width <= 0 || spec.format.height <= 0) {
        throw CaptureError(spec.device->displayName() + " offers no picture format");
    }
    auto started = CapturePipeline::start(std::move(spec), *this, options.connectTimeoutMs, whileStarting);
    if (!onStartupThread) {
        started->watchBus();  // otherwise once on the window's thread: see awaitStartup()
    }
    started->setPreviewFramesPerSecond(display.previewFramesPerSecond);
    started->setPreviewEnabled(previewEnabled);
    started->setFrameEventsEnabled(frameEventsEnabled);
    started->setPreviewSink(preview);
    return started;
}

void GstCaptureControl::Impl::adoptPipeline(std::unique_ptr<CapturePipeline> started, int index,
                                            const VideoFormat& startFormat)
{
    pipeline = std::move(started);
    connectedIndex = index;
    format = startFormat;
    chosenFormats[index] = startFormat;
    connectedAt = std::chrono::steady_clock::now();
    lastFailure.clear();
    controls = devices[static_cast<std::size_t>(index)]->controls(pipeline->sourceElement());
}

void GstCaptureControl::Impl::switchTo(int index, const VideoFormat& wanted, std::int32_t statusCode,
                                       std::int32_t errorCode, const std::string& failurePrefix)
{
    const int previousIndex = connectedIndex;
    const VideoFormat previousFormat = format;
    const bool previousWasRunning = isConnected();
    // The old device goes first: one camera cannot be opened twice, and cameras on one USB bus
    // share its bandwidth.
    controls.reset();
    pipeline.reset();
    try {
        adoptPipeline(startPipeline(index, wanted, std::nullopt), index, wanted);
    } catch (const CaptureError& error) {
        const std::string message = error.description();
        raiseError(errorCode, message);
        if (previousIndex >= 0 && previousWasRunning) {
            try {
                adoptPipeline(startPipeline(previousIndex, previousFormat, std::nullopt), previousIndex,
                              previousFormat);
            } catch (const CaptureError& restoreError) {
                connectedIndex = previousIndex;
                format = previousFormat;
                lastFailure = restoreError.description();
                raiseError(CaptureErrorCode::kConnectFailed, restoreError.description());
            }
        } else if (previousIndex >= 0) {
            connectedIndex = previousIndex;
            format = previousFormat;
        }
        throw CaptureError(failurePrefix + message, errorCode);
    }
    const auto device = connectedDevice();
    raiseStatus(statusCode,
                (statusCode == CaptureStatusCode::kConnected ? "Connected to " : "Video format of ") +
                    device->displayName() + ": " + format.describe());
    applyAutoSize();
}

void GstCaptureControl::Impl::restartLivePipeline()
{
    controls.reset();
    pipeline.reset();
    try {
        adoptPipeline(startPipeline(connectedIndex, format, std::nullopt), connectedIndex, format);
    } catch (const CaptureError& error) {
        lastFailure = error.description();
        raiseError(CaptureErrorCode::kConnectFailed, error.description());
    }
}

void GstCaptureControl::Impl::applyAutoSize()
{
    if (!autoSize || format.width <= 0 || format.height <= 0) {
        return;
    }
    if (width != format.width || height != format.height) {
        width = format.width;
        height = format.height;
        notifyPreviewArea();
    }
}

void GstCaptureControl::Impl::yieldOnce()
{
    if (events != nullptr) {
        events->OnYield();
    }
    // GLib's default context carries the pipeline's bus watch and, under Qt, the window's own
    // events; wait on it for at most one yield period.
    GMainContext* context = g_main_context_get_thread_default();
    if (context == nullptr) {
        context = g_main_context_default();
    }
    if (!g_main_context_acquire(context)) {
        // Another thread runs the context; just pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(kYieldPeriodMs));
        return;
    }
    GSource* tick = g_timeout_source_new(kYieldPeriodMs);
    g_source_set_callback(
        tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
    g_main_context_release(context);
}

void GstCaptureControl::Impl::pipelineError(const std::string& message)
{
    lastFailure = message;
    if (captureState == CaptureState::Idle && pipeline) {
        pipeline->halt();  // releases the device; saves now report the failure
    }
    raiseError(CaptureErrorCode::kDeviceFailed, message);
}

void GstCaptureControl::Impl::pipelineFrame(const VideoHeader& header)
{
    if (events != nullptr && frameEventsEnabled) {
        events->OnFrame(header);
    }
}

void GstCaptureControl::Impl::pipelineVideoStream(const BufferHeader& header)
{
    if (events != nullptr) {
        events->OnVideoStream(header);
    }
}

void GstCaptureControl::Impl::pipelineWaveStream(const BufferHeader& header)
{
    if (events != nullptr) {
        events->OnWaveStream(header);
    }
}

void GstCaptureControl::Impl::discardCapture()
{
    controls.reset();
    pipeline.reset();
}

void GstCaptureControl::Impl::runCapture()
{
    const auto device = connectedDevice();
    const std::string captureFile = options.captureFilePath;
    const std::filesystem::path folder = std::filesystem::path(captureFile).parent_path();
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        throw CaptureError("Cannot write " + captureFile + ": " + folderError.message(), folderError.value());
    }
    // The recording goes beside the capture file and replaces it only once it is complete, so an
    // aborted or failed capture never spoils the previous one.
    const std::string temporaryFile = AtomicFileWriter::temporaryNameBeside(captureFile);
    {
        UniqueFd probe(::open(temporaryFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!probe) {
            AtomicFileWriter::throwCannotWrite(captureFile, errno);
        }
    }
    RemoveFileUnlessKept temporary(temporaryFile);

    PipelineSpec::Recording recording;
    recording.filePath = temporaryFile;
    recording.compression = compression;
    recording.startGated = preciseCaptureControl;
    const auto& audioDevices = this->audioDevices();
    if (captureAudio && !audioDevices.empty()) {
        const auto chosen = static_cast<std::size_t>(
            std::clamp(audio.sourceIndex, 0, static_cast<int>(audioDevices.size()) - 1));
        recording.audio = audioDevices[chosen];
        recording.audioOptions = audio;
    }

    controls.reset();
    pipeline.reset();
    try {
        pipeline = startPipeline(connectedIndex, format, recording);
        controls = device->controls(pipeline->sourceElement());
    } catch (const CaptureError& error) {
        raiseError(CaptureErrorCode::kCaptureFailed, error.description());
        restartLivePipeline();
        throw CaptureError("Cannot start the capture: " + error.description(),
                           CaptureErrorCode::kCaptureFailed);
    }

    stopRequested = false;
    proceedRequested = false;
    abortRequested = false;
    if (preciseCaptureControl) {
        captureState = CaptureState::WaitingToProceed;
        raiseStatus(CaptureStatusCode::kPrerollComplete, "Preroll complete: waiting to start the capture");
        if (events != nullptr) {
            events->OnCaptureControl();
        } else {
            proceedRequested = true;  // nobody can answer
        }
        while (!proceedRequested && !abortRequested && !stopRequested && !pipeline->failed()) {
            yieldOnce();
        }
        if (!proceedRequested || pipeline->failed()) {
            const std::string failure = pipeline->failed() ? pipeline->failureMessage() : std::string();
            discardCapture();
            restartLivePipeline();
            raiseStatus(CaptureStatusCode::kCaptureAborted, "Capture aborted; nothing was recorded");
            if (!failure.empty()) {
                throw CaptureError("The capture failed: " + failure, CaptureErrorCode::kCaptureFailed);
            }
            return;
        }
        pipeline->openRecordingGate();
    }
    captureState = CaptureState::Recording;
    raiseStatus(CaptureStatusCode::kCaptureStarted,
                "Capturing " + format.describe() + " to " + captureFile + "; click the picture to stop");
    while (!stopRequested && !abortRequested && !pipeline->failed()) {
        yieldOnce();
    }
    if (abortRequested) {
        discardCapture();
        restartLivePipeline();
        raiseStatus(CaptureStatusCode::kCaptureAborted, "Capture aborted; nothing was kept");
        return;
    }

    captureState = CaptureState::Finishing;
    const bool finished = pipeline->finishRecording(kFinishTimeoutMs, [this] { yieldOnce(); });
    lastStatistics = pipeline->recordingStatistics();
    const std::string failure = pipeline->failed() ? pipeline->failureMessage() : std::string();
    discardCapture();  // stops the pipeline, which closes the file
    bool kept = false;
    if (finished) {
        if (::rename(temporaryFile.c_str(), captureFile.c_str()) != 0) {
            const int errorNumber = errno;
            restartLivePipeline();
            AtomicFileWriter::throwCannotWrite(captureFile, errorNumber);
        }
        temporary.keep();
        kept = true;
    }
    restartLivePipeline();
    raiseStatus(CaptureStatusCode::kCaptureEnded,
                kept
                    ? "Captured " + std::to_string(lastStatistics.framesWritten) + " frames to " + captureFile
                    : std::string("The capture could not be finished; nothing was kept"));
    if (!failure.empty()) {
        throw CaptureError("The capture ended early: " + failure +
                               (kept ? "; the video up to that moment was kept" : "; nothing was kept"),
                           CaptureErrorCode::kCaptureFailed);
    }
    if (!finished) {
        throw CaptureError("The capture file " + captureFile + " could not be finished",
                           CaptureErrorCode::kCaptureFailed);
    }
}

// ---------------------------------------------------------------------------------------------

GstCaptureControl::GstCaptureControl(GstCaptureControlOptions options)
    : impl_(std::make_unique<Impl>(std::move(options)))
{
}

GstCaptureControl::Impl& GstCaptureControl::ready() const
{
    impl_->awaitStartup();
    return *impl_;
}

GstCaptureControl::~GstCaptureControl() = default;

void GstCaptureControl::setDialogPort(DeviceDialogPort* dialogs)
{
    ready().dialogs = dialogs;
}

std::string GstCaptureControl::captureFilePath() const
{
    return ready().options.captureFilePath;
}

void GstCaptureControl::setEventSink(CaptureEvents* events)
{
    ready().events = events;
}

void GstCaptureControl::setPreviewSink(PreviewSink* preview)
{
    ready().preview = preview;
    if (ready().pipeline) {
        ready().pipeline->setPreviewSink(preview);
    }
}

int GstCaptureControl::DriverCount()
{
    return static_cast<int>(ready().devices.size());
}

std::string GstCaptureControl::DriverName(int index)
{
    if (index < 0 || index >= DriverCount()) {
        throw CaptureError("There is no video capture device number " + std::to_string(index));
    }
    return ready().devices[static_cast<std::size_t>(index)]->displayName();
}

int GstCaptureControl::DriverIndex()
{
    return ready().connectedIndex;
}

void GstCaptureControl::setDriverIndex(int index)
{
    Impl& d = ready();
    if (index < 0 || index >= DriverCount()) {
        const std::string message = "There is no video capture device number " + std::to_string(index);
        d.raiseError(CaptureErrorCode::kConnectFailed, message);
        throw CaptureError(message, CaptureErrorCode::kConnectFailed);
    }
    d.requireIdle("change the device");
    if (index == d.connectedIndex && d.isConnected()) {
        return;  // already connected and running
    }
    auto it = d.chosenFormats.find(index);
    const VideoFormat wanted =
        it != d.chosenFormats.end()
            ? it->second
            : VideoFormatCaps::chooseDefault(d.devices[static_cast<std::size_t>(index)]->formats());
    d.switchTo(index, wanted, CaptureStatusCode::kConnected, CaptureErrorCode::kConnectFailed,
               "Could not connect to " + d.devices[static_cast<std::size_t>(index)]->displayName() + ": ");
}

std::string GstCaptureControl::InfoText()
{
    const Impl& d = ready();
    if (d.devices.empty()) {
        return d.lastFailure.empty() ? "No video capture device" : d.lastFailure;
    }
    const auto device = d.connectedDevice();
    if (!device) {
        return d.lastFailure.empty() ? "No video capture device is connected" : d.lastFailure;
    }
    std::string text = device->displayName();
    if (!device->location().empty()) {
        text += " (" + device->location() + ")";
    }
    if (!d.isConnected()) {
        return text + ": " + (d.lastFailure.empty() ? std::string("not connected") : d.lastFailure);
    }
    return text + ": " + d.format.describe();
}

bool GstCaptureControl::HasSourceDialog()
{
    return ready().controls != nullptr;
}

bool GstCaptureControl::HasFormatDialog()
{
    const auto device = ready().connectedDevice();
    return device && device->formats().size() > 1;
}

bool GstCaptureControl::HasDisplayDialog()
{
    return ready().connectedIndex >= 0;
}

bool GstCaptureControl::HasAudio()
{
    return !ready().audioDevices().empty();
}

void GstCaptureControl::ShowSourceDialog()
{
    Impl& d = ready();
    d.requireDialogs();
    const auto device = d.connectedDevice();
    if (!device || !d.controls) {
        throw CaptureError(device ? device->displayName() + " has no settings to adjust"
                                  : std::string("No video capture device is connected"));
    }
    d.dialogs->showSourceDialog(device->displayName(), *d.controls);
}

void GstCaptureControl::ShowFormatDialog()
{
    Impl& d = ready();
    d.requireDialogs();
    d.requireIdle("change the video format");
    const auto device = d.connectedDevice();
    if (!device) {
        throw CaptureError("No video capture device is connected");
    }
    const auto chosen = d.dialogs->showFormatDialog(device->displayName(), device->formats(), d.format);
    if (chosen && !(*chosen == d.format && d.isConnected())) {
        applyFormat(*chosen);
    }
}

void GstCaptureControl::ShowDisplayDialog()
{
    Impl& d = ready();
    d.requireDialogs();
    DisplayOptions current = d.display;
    current.previewEnabled = d.previewEnabled;
    current.stretchPreview = d.stretchPreview;
    current.autoCenter = d.autoCenter;
    const auto chosen = d.dialogs->showDisplayDialog(current);
    if (!chosen) {
        return;
    }
    d.display = *chosen;
    d.display.previewFramesPerSecond = std::clamp(chosen->previewFramesPerSecond, 1, 120);
    setPreviewEnabled(chosen->previewEnabled);
    d.stretchPreview = chosen->stretchPreview;
    d.autoCenter = chosen->autoCenter;
    if (d.pipeline) {
        d.pipeline->setPreviewFramesPerSecond(d.display.previewFramesPerSecond);
    }
    d.notifyPreviewArea();  // the window redraws with the new options
}

void GstCaptureControl::ShowCompressionDialog()
{
    Impl& d = ready();
    d.requireDialogs();
    std::vector<EncoderChoice> encoders;
    for (const auto& [factory, name] :
         {std::pair{"jpegenc", "Motion-JPEG"}, std::pair{"avenc_mpeg4", "MPEG-4 Part 2"}}) {
        GstPluginFeature* feature = GST_PLUGIN_FEATURE(gst_element_factory_find(factory));
        if (feature != nullptr) {
            gst_object_unref(feature);
            encoders.push_back({factory, name});
        }
    }
    encoders.push_back({"uncompressed", "Uncompressed (YUV 4:2:0)"});
    const auto chosen = d.dialogs->showCompressionDialog(encoders, d.compression);
    if (chosen) {
        const bool known = std::any_of(encoders.begin(), encoders.end(), [&](const EncoderChoice& encoder) {
            return encoder.factoryName == chosen->encoderFactoryName;
        });
        if (!known) {
            throw CaptureError("The encoder " + chosen->encoderFactoryName + " is not available");
        }
        d.compression = *chosen;
        d.compression.quality = std::clamp(chosen->quality, 1, 100);
    }
}

void GstCaptureControl::ShowAudioDialog()
{
    Impl& d = ready();
    d.requireDialogs();
    const auto& audioDevices = d.audioDevices();
    if (audioDevices.empty()) {
        throw CaptureError("There is no audio source");
    }
    std::vector<AudioSourceChoice> sources;
    for (const auto& device : audioDevices) {
        sources.push_back({device->displayName()});
    }
    const auto chosen = d.dialogs->showAudioDialog(sources, d.audio);
    if (chosen) {
        if (chosen->sourceIndex < 0 || chosen->sourceIndex >= static_cast<int>(sources.size()) ||
            chosen->sampleRateHz < 8000 || chosen->sampleRateHz > 192000 || chosen->channels < 1 ||
            chosen->channels > 8) {
            throw CaptureError("The audio settings are not valid");
        }
        d.audio = *chosen;
    }
}

void GstCaptureControl::StartCapture()
{
    Impl& d = ready();
    if (d.captureState != Impl::CaptureState::Idle) {
        throw CaptureError("A capture is already running");
    }
    if (!d.isConnected()) {
        throw CaptureError("Cannot capture: " + (d.lastFailure.empty()
                                                     ? std::string("no video capture device is connected")
                                                     : d.lastFailure));
    }
    if (d.confirmCapture && d.dialogs != nullptr && !d.dialogs->confirmCapture(d.options.captureFilePath)) {
        d.raiseStatus(CaptureStatusCode::kCaptureAborted, "Capture cancelled");
        return;
    }
    try {
        d.runCapture();
    } catch (...) {
        d.captureState = Impl::CaptureState::Idle;
        throw;
    }
    d.captureState = Impl::CaptureState::Idle;
}

void GstCaptureControl::ProceedCapture()
{
    if (ready().captureState == Impl::CaptureState::WaitingToProceed) {
        ready().proceedRequested = true;
    }
}

void GstCaptureControl::AbortCapture()
{
    if (ready().captureState == Impl::CaptureState::WaitingToProceed ||
        ready().captureState == Impl::CaptureState::Recording) {
        ready().abortRequested = true;
    }
}

void GstCaptureControl::StopCapture()
{
    if (ready().captureState != Impl::CaptureState::Idle) {
        ready().stopRequested = true;
    }
}

void GstCaptureControl::SaveFrameDIB(const std::string& path)
{
    Impl& d = ready();
    const auto device = d.connectedDevice();
    if (!d.pipeline || !device) {
        throw CaptureError("Cannot save a frame to " + path + ": " +
                           (!d.lastFailure.empty() ? d.lastFailure
                            : d.devices.empty()    ? std::string("there is no video capture device")
                                                   : std::string("no video capture device is connected")));
    }
    GstSamplePtr sample;
    try {
        sample = d.pipeline->newestFrame(
            device->settleFrames(), d.connectedAt + std::chrono::milliseconds(d.options.firstFrameTimeoutMs));
    } catch (const CaptureError& error) {
        throw CaptureError("Cannot save a frame to " + path + ": " + error.description(), error.code());
    }
    d.bmpEncoder.write(sample.get(), path);
}

void GstCaptureControl::SaveCaptureFileAs(const std::string& path)
{
    const std::string& captureFile = ready().options.captureFilePath;
    UniqueFd source(::open(captureFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        if (errno == ENOENT) {
            throw CaptureError("There is no captured video to save yet: capture a video first", ENOENT);
        }
        const int errorNumber = errno;
        throw CaptureError("Cannot read " + captureFile + ": " + causeOf(errorNumber), errorNumber);
    }
    AtomicFileWriter copy(path);
    copy.copyFrom(source.get(), captureFile);
    copy.commit();
}

bool GstCaptureControl::AutoSize()
{
    return ready().autoSize;
}

void GstCaptureControl::setAutoSize(bool on)
{
    ready().autoSize = on;
    ready().applyAutoSize();
}

bool GstCaptureControl::AutoCenter()
{
    return ready().autoCenter;
}

void GstCaptureControl::setAutoCenter(bool on)
{
    ready().autoCenter = on;
}

bool GstCaptureControl::StretchPreview()
{
    return ready().stretchPreview;
}

void GstCaptureControl::setStretchPreview(bool on)
{
    ready().stretchPreview = on;
}

bool GstCaptureControl::PreviewEnabled()
{
    return ready().previewEnabled;
}

void GstCaptureControl::setPreviewEnabled(bool on)
{
    ready().previewEnabled = on;
    if (ready().pipeline) {
        ready().pipeline->setPreviewEnabled(on);
    }
}

bool GstCaptureControl::CaptureAudio()
{
    return ready().captureAudio;
}

void GstCaptureControl::setCaptureAudio(bool on)
{
    ready().captureAudio = on;
}

bool GstCaptureControl::PreciseCaptureControl()
{
    return ready().preciseCaptureControl;
}

void GstCaptureControl::setPreciseCaptureControl(bool on)
{
    ready().preciseCaptureControl = on;
}

bool GstCaptureControl::ConfirmCapture()
{
    return ready().confirmCapture;
}

void GstCaptureControl::setConfirmCapture(bool on)
{
    ready().confirmCapture = on;
}

bool GstCaptureControl::FrameEventsEnabled()
{
    return ready().frameEventsEnabled;
}

void GstCaptureControl::setFrameEventsEnabled(bool on)
{
    ready().frameEventsEnabled = on;
    if (ready().pipeline) {
        ready().pipeline->setFrameEventsEnabled(on);
    }
}

int GstCaptureControl::Width()
{
    return ready().width;
}

void GstCaptureControl::setWidth(int pixels)
{
    // While AutoSize is on the area follows the video; otherwise any sensible size is taken.
    const bool followsVideo = ready().autoSize && ready().format.width > 0;
    if (!followsVideo && pixels >= 1 && pixels <= kLargestPreviewSide) {
        ready().width = pixels;
    }
}

int GstCaptureControl::Height()
{
    return ready().height;
}

void GstCaptureControl::setHeight(int pixels)
{
    const bool followsVideo = ready().autoSize && ready().format.height > 0;
    if (!followsVideo && pixels >= 1 && pixels <= kLargestPreviewSide) {
        ready().height = pixels;
    }
}

VideoFormat GstCaptureControl::currentFormat() const
{
    return ready().connectedIndex >= 0 ? ready().format : VideoFormat{};
}

void GstCaptureControl::applyFormat(const VideoFormat& wanted)
{
    Impl& d = ready();
    d.requireIdle("change the video format");
    const auto device = d.connectedDevice();
    if (!device) {
        throw CaptureError("No video capture device is connected");
    }
    const auto offered = device->formats();
    if (!offered.empty() && std::find(offered.begin(), offered.end(), wanted) == offered.end()) {
        const std::string message = device->displayName() + " does not offer " + wanted.describe();
        d.raiseError(CaptureErrorCode::kFormatRefused, message);
        throw CaptureError(message, CaptureErrorCode::kFormatRefused);
    }
    d.switchTo(d.connectedIndex, wanted, CaptureStatusCode::kFormatChanged, CaptureErrorCode::kFormatRefused,
               "Cannot switch " + device->displayName() + " to " + wanted.describe() + ": ");
}

RecordingStatistics GstCaptureControl::lastCaptureStatistics() const
{
    return ready().lastStatistics;
}

}  // namespace quintarn
