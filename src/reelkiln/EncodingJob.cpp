#include "reelkiln/EncodingJob.h"

#include "base/PathText.h"
#include "reelkiln/BmpReader.h"
#include "reelkiln/FlickerSmoother.h"
#include "reelkiln/FrameConverter.h"
#include "reelkiln/FramePipeline.h"
#include "reelkiln/FrameSelector.h"
#include "reelkiln/ReelkilnError.h"
#include "reelkiln/TimeLeftEstimator.h"
#include "reelkiln/VideoEncoder.h"
#include "reelkiln/VideoOutputFile.h"
#include "reelkiln/VideoSourceRecord.h"

#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quintarn::reelkiln {

namespace {

EncodingOutcome cancelled()
{
    return {EncodingStatus::Cancelled, {}, "cancelled: no video was saved"};
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Reports progress as frames reach the file, with the time left judged from the pace so far.
// The encoder looks ahead dozens of frames before the first one comes out; the pace is measured
// from that first one on, so the wait for the look-ahead does not count as slowness.
class ProgressReporter {
public:
    ProgressReporter(EncodingObserver& observer, int frameCount)
        : observer_(observer), frameCount_(frameCount)
    {
    }

    void update(std::int64_t framesWritten)
    {
        const int done = static_cast<int>(framesWritten);
        if (done == lastReported_) {
            return;
        }
        lastReported_ = done;
        const auto now = std::chrono::steady_clock::now();
        if (done > 0 && !firstOut_) {
            firstOut_ = now;
            framesAtFirstOut_ = done;
        }
        std::optional<double> secondsLeft;
        if (firstOut_) {
            secondsLeft =
                TimeLeftEstimator::secondsLeft(done - framesAtFirstOut_, frameCount_ - framesAtFirstOut_,
                                               std::chrono::duration<double>(now - *firstOut_).count());
        }
        observer_.progressed({done, frameCount_, secondsLeft});
    }

private:
    EncodingObserver& observer_;
    const int frameCount_;
    std::optional<std::chrono::steady_clock::time_point> firstOut_;
    int framesAtFirstOut_ = 0;
    int lastReported_ = -1;
};

}  // namespace

EncodingJob::EncodingJob(EncodingSettings settings, EncodingObserver& observer)
    : settings_(std::move(settings)), observer_(observer)
{
}

std::string EncodingJob::defaultVideoName(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);  // the C runtime's thread-safe form, arguments swapped
#else
    localtime_r(&seconds, &local);
#endif
    char name[64];
    std::strftime(name, sizeof name, "TimeLapse_%Y%m%d-%H%M%S.mp4", &local);
    return name;
}

EncodingOutcome EncodingJob::run(std::stop_token stop)
{
    try {
        return encode(stop);
    } catch (const ReelkilnError& error) {
        return {EncodingStatus::Failed, {}, error.what()};
    } catch (const std::bad_alloc&) {
        return {EncodingStatus::Failed, {}, "out of memory"};
    } catch (const std::exception& error) {
        return {EncodingStatus::Failed, {}, std::string("unexpected failure: ") + error.what()};
    }
}

bool EncodingJob::waitForTheFrames(FileLock& lock, std::stop_token stop)
{
    if (lock.state() != FileLock::State::HeldByAnother) {
        // Taken; or a folder Reelkiln cannot write to, where no lock can be kept: as before.
        return true;
    }
    observer_.noticed("Another Reelkiln is making a video of these frames; waiting until it is done.");
    // The claim is tried again a few times a second; a stop ends the wait at once.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock waiting(mutex);
    while (!lock.tryAgain()) {
        if (lock.state() == FileLock::State::Unavailable) {
            return true;
        }
        wake.wait_for(waiting, stop, std::chrono::milliseconds(200), [] { return false; });
        if (stop.stop_requested()) {
            return false;
        }
    }
    return true;
}

EncodingOutcome EncodingJob::encode(std::stop_token stop)
{
    FileLock framesLock(settings_.inputFolder / kFramesLockFileName);
    if (!waitForTheFrames(framesLock, stop)) {
        return cancelled();
    }
    const FrameSelection selection = FrameSelector::select(settings_.inputFolder);
    observer_.framesChosen(selection);
    if (selection.used.empty()) {
        return {EncodingStatus::NoFrames,
                {},
                "no frames found in " + utf8FromPath(settings_.inputFolder) + ": " + selection.whyNoFrames};
    }
    const VideoSourceRecord source = VideoSourceRecord::of(selection, settings_.deflickerFrames);
    if (settings_.reuseExistingVideo && settings_.outputFile.empty()) {
        if (auto existing = source.findVideoIn(settings_.defaultOutputFolder)) {
            return {EncodingStatus::AlreadyMade, std::filesystem::absolute(*existing),
                    "the video of these frames was made before"};
        }
    }
    std::vector<std::filesystem::path> files;
    files.reserve(selection.used.size());
    for (const SelectedFrame& frame : selection.used) {
        files.push_back(frame.path);
    }
    const auto frameNumber = [&](std::size_t index) { return selection.used[index].number; };
    const auto frameName = [&](std::size_t index) {
        return FrameSelector::frameFileName(frameNumber(index));
    };

    // Absolute, so that the name shown, opened and reported is the same wherever it is used.
    std::filesystem::path intendedPath = settings_.outputFile.empty()
                                             ? std::filesystem::path()
                                             : std::filesystem::absolute(settings_.outputFile);
    ExistingFilePolicy policy = ExistingFilePolicy::Refuse;
    if (intendedPath.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settings_.defaultOutputFolder, error);
        if (error) {
            throw ReelkilnError("cannot write " + utf8FromPath(settings_.defaultOutputFolder) + ": " +
                                error.message());
        }
        intendedPath = settings_.defaultOutputFolder / defaultVideoName(std::chrono::system_clock::now());
        policy = ExistingFilePolicy::AddNumber;
    }
    // Declared before the encoder, so that the encoder has closed the file before it is removed.
    VideoOutputFile output(intendedPath, policy);

    // The first readable frame sets the video's size. Frames before it that cannot be read are
    // shown as that frame, so the video keeps its length and timing.
    std::vector<std::uint8_t> fileBuffer;
    std::optional<BmpImage> firstImage;
    std::size_t firstReadable = 0;
    std::vector<std::string> leadingProblems;
    for (; firstReadable < files.size() && !firstImage; ++firstReadable) {
        if (stop.stop_requested()) {
            return cancelled();
        }
        try {
            firstImage = BmpReader::read(files[firstReadable], fileBuffer);
            break;
        } catch (const ReelkilnError& error) {
            leadingProblems.push_back(error.what());
        }
    }
    if (!firstImage) {
        throw ReelkilnError("none of the " + std::to_string(files.size()) + " frames in " +
                            utf8FromPath(settings_.inputFolder) +
                            " can be read; the first: " + leadingProblems.front());
    }
    for (std::size_t index = 0; index < leadingProblems.size(); ++index) {
        observer_.noticed(leadingProblems[index] + "; shown as " + frameName(firstReadable) + " instead.");
    }

    const VideoGeometry geometry{firstImage->width, firstImage->height};
    if (geometry.padded()) {
        observer_.noticed("The frames are " + sizeText(geometry.pictureWidth, geometry.pictureHeight) +
                          " pixels; the video is " + sizeText(geometry.codedWidth(), geometry.codedHeight()) +
                          ", the last column or row repeated, as H.264 needs even sizes.");
    }
    const int frameCount = static_cast<int>(files.size());
    VideoEncoder encoder(output.temporaryPath(), output.intendedPath(),
                         {geometry.codedWidth(), geometry.codedHeight(), settings_.framesPerSecond,
                          settings_.constantRateFactor, settings_.preset, source.metadata()});
    observer_.encodingStarted(frameCount, geometry.codedWidth(), geometry.codedHeight(),
                              output.intendedPath());
    // With smoothing, every picture passes through the deflicker filter on its way to the
    // encoder; the filter holds back a window of pictures until finish() lets them out.
    std::optional<FlickerSmoother> smoother;
    const AvFramePtr smoothed(av_frame_alloc());
    if (!smoothed) {
        throw std::bad_alloc();
    }
    if (settings_.deflickerFrames > 0) {
        smoother.emplace(geometry.codedWidth(), geometry.codedHeight(), settings_.deflickerFrames);
        observer_.noticed("Smoothing flicker: each frame's brightness is evened out over " +
                          std::to_string(settings_.deflickerFrames) + " frames (FFmpeg's deflicker filter).");
    }
    const auto encodeNext = [&](AVFrame& picture) {
        if (!smoother) {
            encoder.encode(picture);
            return;
        }
        smoother->push(picture);
        while (smoother->pull(*smoothed)) {
            encoder.encode(*smoothed);
        }
    };
    ProgressReporter progress(observer_, frameCount);
    progress.update(0);

    // The last picture that went into the video, shown again for a frame that cannot be read.
    // It shares its buffer with the pipeline slot it came from, and that slot is kept (not
    // released) until a newer picture takes its place, so the workers never have to copy it.
    AvFramePtr previous = allocatePicture(geometry.codedWidth(), geometry.codedHeight(), AV_PIX_FMT_YUV420P);
    std::size_t previousIndex = firstReadable;
    FrameConverter(geometry).convert(*firstImage, *previous);
    for (std::size_t index = 0; index <= firstReadable; ++index) {
        encodeNext(*previous);
    }
    progress.update(encoder.framesWritten());

    {
        FramePipeline pipeline(files, firstReadable + 1, geometry, settings_.workerThreads);
        bool holdingSlot = false;
        std::size_t heldIndex = 0;  // while holdingSlot: the frame whose slot `previous` shares
        std::pair<int, int> lastSourceSize{geometry.pictureWidth, geometry.pictureHeight};
        for (std::size_t index = firstReadable + 1; index < files.size(); ++index) {
            if (stop.stop_requested()) {
                return cancelled();
            }
            if (holdingSlot && index - heldIndex >= pipeline.slotCount()) {
                // So many unreadable frames in a row that the next frame needs the held slot:
                // give `previous` a copy of its own and let the slot go.
                if (av_frame_make_writable(previous.get()) < 0) {
                    throw std::bad_alloc();
                }
                pipeline.release(heldIndex);
                holdingSlot = false;
            }
            PreparedFrame& frame = pipeline.waitFor(index);
            if (frame.readable) {
                const std::pair<int, int> sourceSize{frame.sourceWidth, frame.sourceHeight};
                if (sourceSize != lastSourceSize) {
                    lastSourceSize = sourceSize;
                    observer_.noticed(
                        sourceSize == std::pair{geometry.pictureWidth, geometry.pictureHeight}
                            ? "From " + frameName(index) + " on, the frames have the video's size again."
                            : "From " + frameName(index) + " on, the frames are " +
                                  sizeText(sourceSize.first, sourceSize.second) +
                                  " pixels; they are scaled to " +
                                  sizeText(geometry.pictureWidth, geometry.pictureHeight) + ".");
                }
                av_frame_unref(previous.get());
                if (av_frame_ref(previous.get(), frame.picture.get()) < 0) {
                    throw std::bad_alloc();
                }
                if (holdingSlot) {
                    pipeline.release(heldIndex);
                }
                holdingSlot = true;
                heldIndex = index;
                previousIndex = index;
            } else {
                observer_.noticed(frame.problem + "; shown as " + frameName(previousIndex) + " instead.");
                pipeline.release(index);
            }
            encodeNext(*previous);
            progress.update(encoder.framesWritten());
        }
    }
    if (stop.stop_requested()) {
        return cancelled();
    }
    if (smoother) {
        smoother->finish();
        while (smoother->pull(*smoothed)) {
            encoder.encode(*smoothed);
        }
    }
    // The encoder still holds back up to its look-ahead (all of a short run): seconds of work at
    // the slower presets, shown and cancellable frame by frame like the rest.
    encoder.endInput();
    while (encoder.writeReadyFrame()) {
        progress.update(encoder.framesWritten());
        if (stop.stop_requested()) {
            return cancelled();
        }
    }
    encoder.finish();
    progress.update(encoder.framesWritten());
    return {EncodingStatus::Finished, output.publish(), {}};
}

}  // namespace quintarn::reelkiln
