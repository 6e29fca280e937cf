/*
 * Helpers for the capture tests: a bounded pump of GLib's default main context, a shell-free
 * program runner, readers for uncompressed 24-bit BMP files, a finder of dot-files, and fakes that
 * stand in for events, preview, dialogs and devices. Each BMP helper reads the whole file again
 * and takes its header fields as little-endian numbers at fixed offsets within the 54-byte header.
 * CountingPreviewSink keeps its count and last picture under a mutex and wakes waiters through a
 * condition variable, so pictures may arrive from another thread. ScriptedDevice::postReadError
 * needs a source made earlier by createSource.
 */
#include "CaptureTestSupport.h"

#include "base/GLibPointers.h"
#include "capture/GstPointers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quintarn::testing {

// done is checked before each iteration, so a condition that already holds returns true without
// dispatching; the deadline is checked only between iterations, so one long callback can run past
// it.
bool pumpMainContextUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    GMainContext* context = g_main_context_default();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Dispatch what is ready, else wait for at most 5 ms for something to become ready.
        if (!g_main_context_iteration(context, FALSE)) {
            // The 5 ms source bounds the blocking iteration, so the deadline is checked again at
            // least every 5 ms even with no events; destroy and unref drop the source whether or
            // not it fired.
            GSource* tick = g_timeout_source_new(5);
            g_source_set_callback(
                tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(tick, context);
            g_main_context_iteration(context, TRUE);
            g_source_destroy(tick);
            g_source_unref(tick);
        }
    }
    return true;
}

std::optional<std::string> runProgram(const std::vector<std::string>& argv)
{
    // The pointers refer into argv's strings, which outlive the call; g_spawn_sync needs the list
    // ended by nullptr.
    std::vector<gchar*> arguments;
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<gchar*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    gchar* rawOutput = nullptr;
    gint status = 0;
    GError* rawError = nullptr;
    const gboolean ran =
        g_spawn_sync(nullptr, arguments.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                     nullptr, &rawOutput, nullptr, &status, &rawError);
    // Wrapped at once so the error and the output are freed on each return path.
    const GErrorPtr error(rawError);
    const GCharPtr output(rawOutput);
    std::string text = output ? output.get() : "";
    // A failure to start, a nonzero exit or a death by signal all give nullopt, whatever was
    // printed.
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) {
        return std::nullopt;
    }
    return text;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

BmpSummary summarizeBmp(const std::filesystem::path& path)
{
    const auto bytes = readBytes(path);
    BmpSummary summary;
    summary.fileBytes = bytes.size();
    // A file shorter than the 54-byte header or without the "BM" mark comes back with valid false
    // and only fileBytes set.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        return summary;
    }
    // The top byte is widened before the 24-bit shift so it cannot overflow int.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
    };
    summary.valid = true;
    summary.declaredBytes = u32(2);
    summary.width = static_cast<std::int32_t>(u32(18));
    // Height stays signed; a negative height makes the row loop in bmpContainsColour run no times
    // and bmpPixel reject every y.
    summary.height = static_cast<std::int32_t>(u32(22));
    summary.bitsPerPixel = bytes[28] | (bytes[29] << 8);
    return summary;
}

bool bmpContainsColour(const std::filesystem::path& path, int red, int green, int blue, int tolerance)
{
    const auto bytes = readBytes(path);
    const BmpSummary summary = summarizeBmp(path);
    if (!summary.valid || summary.bitsPerPixel != 24) {
        return false;
    }
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(summary.width) * 3 + 3) / 4 * 4;
    for (int row = 0; row < summary.height; ++row) {
        for (int x = 0; x < summary.width; ++x) {
            const std::size_t at = 54 + row * rowBytes + 3 * static_cast<std::size_t>(x);
            // A truncated file ends the search with false rather than reading past the end.
            if (at + 2 >= bytes.size()) {
                return false;
            }
            // Each pixel is stored blue, green, red, so red is at +2.
            if (std::abs(bytes[at + 2] - red) <= tolerance && std::abs(bytes[at + 1] - green) <= tolerance &&
                std::abs(bytes[at] - blue) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

std::array<int, 3> bmpPixel(const std::filesystem::path& path, int x, int y)
{
    const auto bytes = readBytes(path);
    const BmpSummary summary = summarizeBmp(path);
    if (!summary.valid || summary.bitsPerPixel != 24 || x < 0 || y < 0 || x >= summary.width ||
        y >= summary.height) {
        return {-1, -1, -1};
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(summary.width) * 3 + 3) / 4 * 4;
    // Rows are stored bottom-up: in a 10-row image, y 0 reads stored row 9.
    const std::size_t at =
        54 + static_cast<std::size_t>(summary.height - 1 - y) * rowBytes + 3 * static_cast<std::size_t>(x);
    if (at + 2 >= bytes.size()) {
        return {-1, -1, -1};
    }
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

int bmpFarthestFrom(const std::filesystem::path& path, const std::array<int, 3>& colour)
{
    const std::vector<std::uint8_t> bytes = readBytes(path);
    const auto number = [&](std::size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // The low 16 bits at byte 28 are the bit count; anything but 24 gives 256, one more than any
    // channel difference can reach.
    if (bytes.size() < 54 || number(28) % 65536 != 24) {
        return 256;
    }
    const int width = number(18);
    // Row order does not matter for a maximum, so a negative height is sampled by its absolute
    // value.
    const int height = std::abs(number(22));
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    int farthest = 0;
    // One pixel per 8×8 block, near its centre: a 20×20 image samples x and y at 4 and 12.
    for (int y = 4; y < height; y += 8) {
        for (int x = 4; x < width; x += 8) {
            // Here the pixel data starts at the offset stored at byte 10.
            const std::size_t at = static_cast<std::size_t>(number(10)) +
                                   static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
            // A sample past the end gives 256 rather than a partial maximum.
            if (at + 3 > bytes.size()) {
                return 256;
            }
            // Stored blue, green, red.
            for (int c = 0; c < 3; ++c) {
                farthest = std::max(farthest, std::abs(bytes[at + 2 - static_cast<std::size_t>(c)] -
                                                       colour[static_cast<std::size_t>(c)]));
            }
        }
    }
    return farthest;
}

std::vector<std::string> hiddenFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // The directory iterator never yields "." or "..", and throws if folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') {
            names.push_back(name);
        }
    }
    return names;
}

bool RecordingEvents::hasStatus(std::int32_t code) const
{
    for (const Report& report : statuses) {
        if (report.code == code) {
            return true;
        }
    }
    return false;
}

void CountingPreviewSink::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    // A null image neither counts nor replaces the last picture.
    if (!image) {
        return;  // "no picture any more" is not a picture
    }
    {
        std::lock_guard lock(mutex_);
        ++pictures_;
        last_ = std::move(image);
    }
    // Notified after the lock is released, so a woken waiter does not wait again on the mutex.
    arrived_.notify_all();
}

int CountingPreviewSink::pictures() const
{
    std::lock_guard lock(mutex_);
    return pictures_;
}

std::shared_ptr<const PreviewImage> CountingPreviewSink::last() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

bool CountingPreviewSink::waitForPictures(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock before waiting, so pictures counted before the call
    // satisfy it at once; false means the timeout passed.
    return arrived_.wait_for(lock, timeout, [&] { return pictures_ >= count; });
}

ScriptedDevice::ScriptedDevice(std::string name, std::string launchDescription)
    : name_(std::move(name)), launchDescription_(std::move(launchDescription))
{
}

GstElementPtr ScriptedDevice::createSource(const VideoFormat& format)
{
    GstElementPtr source;
    if (launchDescription_.empty()) {
        source = pattern_.createSource(format);
    } else {
        GError* rawError = nullptr;
        // TRUE ghosts the bin's unlinked pads so it links as one element; on a parse error nullptr
        // is returned and lastSource_ keeps the earlier source.
        source = adoptGstObject(gst_parse_bin_from_description(launchDescription_.c_str(), TRUE, &rawError));
        if (const GErrorPtr error(rawError); error) {
            return nullptr;
        }
    }
    // A second reference is kept so postReadError can still reach the source after the caller's
    // pointer is gone.
    lastSource_ = shareGstObject(source.get());
    return source;
}

void ScriptedDevice::postReadError()
{
    const GErrorPtr error(
        g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource."));
    // The source is the message's sender and "device unplugged" its debug text; without an earlier
    // createSource the source is null.
    gst_element_post_message(lastSource_.get(), gst_message_new_error(GST_OBJECT(lastSource_.get()),
                                                                      error.get(), "device unplugged"));
}

}  // namespace quintarn::testing
