/*
 * Checks VideoStillReader::firstFrame against real media. writeRedVideo encodes a short solid-red
 * Motion-JPEG AVI with a GStreamer pipeline. The reader's first frame must fit inside a bounding
 * box with its aspect ratio kept, never enlarged, and stay red in the middle. Text files, empty
 * files, missing paths, folders and a zero width must all give no frame.
 */
#include "capture/gst/VideoStillReader.h"

#include "capture/gst/GstPointers.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <string>

namespace quintarn {
namespace {

namespace fs = std::filesystem;

// Thirty seconds, passed to the reader as its time limit.
constexpr int kPatientMs = 30'000;

// Writes a short AVI of a solid red picture, widthPixels x heightPixels, with GStreamer.
bool writeRedVideo(const fs::path& path, int widthPixels, int heightPixels)
{
    // gst_init comes first, because this helper may run before anything else has initialised
    // GStreamer.
    gst_init(nullptr, nullptr);
    const std::string description =
        "videotestsrc num-buffers=5 pattern=solid-color foreground-color=0xffff0000 ! "
        "video/x-raw,width=" +
        std::to_string(widthPixels) + ",height=" + std::to_string(heightPixels) +
        " ! jpegenc ! avimux ! filesink name=out";
    GError* rawError = nullptr;
    const GstElementPtr pipeline = adoptGstObject(gst_parse_launch(description.c_str(), &rawError));
    // gst_parse_launch can set an error even when it returns a pipeline. GErrorPtr owns that error
    // in both cases.
    const GErrorPtr error(rawError);
    if (!pipeline) {
        return false;
    }
    const GstElementPtr out(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    g_object_set(out.get(), "location", path.c_str(), nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    const GstBusPtr bus(gst_element_get_bus(pipeline.get()));
    // Waits up to 20 seconds for end-of-stream or an error. A timeout gives a null message, so
    // only a real end-of-stream counts as finished.
    const GstMessagePtr message(gst_bus_timed_pop_filtered(
        bus.get(), 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    const bool finished = message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
    // Going back to NULL shuts the pipeline down before the test reads the file.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return finished;
}

TEST(VideoStillReader, FirstFrameIsScaledDownToFitWithItsShapeKept)
{
    testing::TemporaryFolder folder;
    // Quotes, an en dash, accented letters and an apostrophe check that the path reaches the
    // reader unchanged.
    const fs::path video = folder.path() / "my \"first\" clip – été's.avi";
    ASSERT_TRUE(writeRedVideo(video, 320, 240));

    const struct {
        int maxWidth, maxHeight, width, height;
    } cases[] = {{160, 160, 160, 120}, {400, 60, 80, 60}, {1000, 1000, 320, 240}};
    for (const auto& c : cases) {
        // A generous limit: this checks the picture, not the speed (sanitizer builds decode slowly).
        const auto still = VideoStillReader::firstFrame(video.string(), c.maxWidth, c.maxHeight, kPatientMs);
        ASSERT_TRUE(still.has_value()) << c.maxWidth;
        EXPECT_EQ(still->widthPixels, c.width);
        EXPECT_EQ(still->heightPixels, c.height);
        ASSERT_EQ(still->rgb.size(), static_cast<std::size_t>(c.width * c.height * 3));
        // The middle pixel is red (within what JPEG keeps of it).
        const std::size_t middle = (static_cast<std::size_t>(c.height / 2) * c.width + c.width / 2) * 3;
        EXPECT_GT(still->rgb[middle], 200);
        EXPECT_LT(still->rgb[middle + 1], 60);
        EXPECT_LT(still->rgb[middle + 2], 60);
    }
}

TEST(VideoStillReader, FilesWithoutPictureGiveNothing)
{
    testing::TemporaryFolder folder;
    const fs::path text = folder.path() / "notes.avi";
    {
        std::ofstream(text) << "not a video at all\n";
    }
    const fs::path empty = folder.path() / "empty.avi";
    {
        std::ofstream touch(empty);
    }
    for (const auto& path : {text, empty, folder.path() / "missing.avi", folder.path()}) {
        EXPECT_FALSE(VideoStillReader::firstFrame(path.string(), 160, 120).has_value()) << path;
    }
    // A zero maximum width gives no frame, even for a path that is otherwise checked like the ones
    // above.
    EXPECT_FALSE(VideoStillReader::firstFrame(text.string(), 0, 120).has_value());
}

}  // namespace
}  // namespace quintarn
