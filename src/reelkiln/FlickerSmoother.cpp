/*
 * Builds a three-filter FFmpeg graph (buffer source, deflicker, buffer sink) and moves pictures
 * through it one at a time. The constructor links and configures the graph. push() numbers each
 * picture and hands it in, finish() sends the end-of-stream marker, and pull() takes whatever the
 * sink has ready. A false from pull() before finish() only means the filter needs more input.
 * Every FFmpeg failure becomes a ReelkilnError naming the filter or frame.
 */
#include "reelkiln/FlickerSmoother.h"

#include "reelkiln/ReelkilnError.h"

#include <new>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace quintarn::reelkiln {

namespace {

// Looks up the filter by name and adds an instance of it to the graph, which then owns it; an
// empty argument string passes null, since the sink takes no options.
AVFilterContext* createFilter(AVFilterGraph& graph, const char* filterName, const char* instanceName,
                              const std::string& arguments)
{
    const AVFilter* filter = avfilter_get_by_name(filterName);
    if (filter == nullptr) {
        throw ReelkilnError(std::string("cannot smooth flicker: this FFmpeg has no ") + filterName +
                            " filter");
    }
    AVFilterContext* context = nullptr;
    const int result = avfilter_graph_create_filter(
        &context, filter, instanceName, arguments.empty() ? nullptr : arguments.c_str(), nullptr, &graph);
    if (result < 0) {
        throw ReelkilnError(std::string("cannot set up the ") + filterName +
                            " filter: " + ffmpegErrorText(result));
    }
    return context;
}

}  // namespace

// If a check below throws, graph_ is already constructed, so its deleter frees the graph and any
// filters added to it.
FlickerSmoother::FlickerSmoother(int width, int height, int windowFrames) : graph_(avfilter_graph_alloc())
{
    if (!graph_) {
        throw std::bad_alloc();
    }
    if (windowFrames < smallestWindow || windowFrames > largestWindow) {
        throw ReelkilnError("cannot smooth flicker over " + std::to_string(windowFrames) + " frames (" +
                            std::to_string(smallestWindow) + " to " + std::to_string(largestWindow) + ")");
    }
    // The filter works on the same thread as the rest of the job; one picture at a time.
    graph_->nb_threads = 1;
    // Pictures are counted in frames; the time base only has to keep them in order.
    source_ = createFilter(*graph_, "buffer", "in",
                           "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                               ":pix_fmt=" + std::to_string(AV_PIX_FMT_YUV420P) +
                               ":time_base=1/1:pixel_aspect=1/1");
    // am: the arithmetic mean of the window's brightness, FFmpeg's default.
    AVFilterContext* deflicker =
        createFilter(*graph_, "deflicker", "deflicker", "size=" + std::to_string(windowFrames) + ":mode=am");
    sink_ = createFilter(*graph_, "buffersink", "out", {});
    // Each step runs only if the one before succeeded, so the first failure's code is the one
    // reported.
    int result = avfilter_link(source_, 0, deflicker, 0);
    if (result >= 0) {
        result = avfilter_link(deflicker, 0, sink_, 0);
    }
    if (result >= 0) {
        result = avfilter_graph_config(graph_.get(), nullptr);
    }
    if (result < 0) {
        throw ReelkilnError("cannot set up the deflicker filter: " + ffmpegErrorText(result));
    }
}

void FlickerSmoother::push(const AVFrame& picture)
{
    AvFramePtr reference(av_frame_clone(&picture));
    if (!reference) {
        throw std::bad_alloc();
    }
    // Frames are numbered from 0. framesIn_ is already incremented by the time the message is
    // built, so a failure on the third push reports frame 3.
    reference->pts = framesIn_++;
    // Without KEEP_REF the source takes over the reference, which is what `reference` is for.
    const int result = av_buffersrc_add_frame_flags(source_, reference.get(), 0);
    if (result < 0) {
        throw ReelkilnError("the deflicker filter failed on frame " + std::to_string(framesIn_) + ": " +
                            ffmpegErrorText(result));
    }
}

void FlickerSmoother::finish()
{
    const int result = av_buffersrc_add_frame_flags(source_, nullptr, 0);
    if (result < 0) {
        throw ReelkilnError("the deflicker filter failed at the end: " + ffmpegErrorText(result));
    }
}

bool FlickerSmoother::pull(AVFrame& picture)
{
    av_frame_unref(&picture);
    const int result = av_buffersink_get_frame(sink_, &picture);
    // EAGAIN means the filter needs more frames before it can emit one; EOF means everything has
    // been drained after finish().
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
        return false;
    }
    if (result < 0) {
        throw ReelkilnError("the deflicker filter failed: " + ffmpegErrorText(result));
    }
    return true;
}

}  // namespace quintarn::reelkiln
