// The fakes that other tests lean on: if they misbehave, those tests prove nothing.

#include "base/PathText.h"
#include "support/FakeCaptureControl.h"
#include "support/RecordingMessageBox.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace quintarn::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(FakeCaptureControl, FailedDriverSwitchKeepsThePreviousDriver)
{
    FakeCaptureControl camera;
    camera.setDrivers({"Cam A", "Cam B", "Cam C"}, 0);
    camera.failDriverIndex(2);
    camera.setDriverIndex(1);
    // Index 2 was made to fail and index 3 lies past the three drivers; both throw, and the index
    // stays at 1.
    EXPECT_THROW(camera.setDriverIndex(2), CaptureError);
    EXPECT_THROW(camera.setDriverIndex(3), CaptureError);
    EXPECT_EQ(camera.DriverIndex(), 1);
    // The log holds every call in order, the failed ones and the plain read included.
    EXPECT_EQ(camera.calls(), (Lines{"setDriverIndex 1", "setDriverIndex 2", "setDriverIndex 3", "DriverIndex"}));
}

TEST(FakeCaptureControl, NoDriverAnswersTheStartUpReadsWithoutFailing)
{
    FakeCaptureControl camera;
    camera.setDrivers(std::vector<std::string>{});
    EXPECT_EQ(camera.DriverCount(), 0);
    EXPECT_EQ(camera.DriverIndex(), -1);
    EXPECT_FALSE(camera.HasSourceDialog());
    EXPECT_FALSE(camera.HasFormatDialog());
    EXPECT_EQ(camera.Width(), 640);
    EXPECT_EQ(camera.Height(), 480);
    EXPECT_TRUE(camera.AutoSize());
    EXPECT_FALSE(camera.StretchPreview());
}

TEST(FakeCaptureControl, SaveFailsByCallNumberOrByPathAndWritesARealBitmapOtherwise)
{
    TemporaryFolder folder;
    const std::string first = utf8FromPath(folder.path() / "a.BMP");
    const std::string second = utf8FromPath(folder.path() / "b.BMP");
    const std::string third = utf8FromPath(folder.path() / "c.BMP");
    FakeCaptureControl camera;
    camera.setWriteFiles(true);
    // The call number and the path rule are independent ways to fail: here the second save fails
    // by number and the third by its path.
    camera.failSaveFrameCall(2, "busy");
    camera.failSaveFrameWhen([](const std::string& path) { return path.ends_with("c.BMP"); });

    camera.SaveFrameDIB(first);
    try {
        camera.SaveFrameDIB(second);
        ADD_FAILURE() << "the second save should fail";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "busy");
    }
    EXPECT_THROW(camera.SaveFrameDIB(third), CaptureError);

    // Failed saves are still recorded as attempted, but, as the next checks show, they leave no
    // file.
    EXPECT_EQ(camera.savedFramePaths(), (Lines{first, second, third}));
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(second)));
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(third)));
    std::ifstream file(pathFromUtf8(first), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 70u);  // 54 bytes of headers, two rows of 8 bytes
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
}

TEST(FakeCaptureControl, UnwritablePathThrowsWithThePathAndTheCause)
{
    TemporaryFolder folder;
    const std::string path = utf8FromPath(folder.path() / "missing" / "x.BMP");
    FakeCaptureControl camera;
    camera.setWriteFiles(true);
    try {
        camera.SaveFrameDIB(path);
        ADD_FAILURE() << "the save should fail";
    } catch (const CaptureError& error) {
        // The error names both the path and the system's cause.
        EXPECT_EQ(error.description(), "Cannot write " + path + ": No such file or directory");
    }
}

TEST(FakeCaptureControl, HookRunsInsideTheCallBeforeItFails)
{
    FakeCaptureControl camera;
    camera.failOperation("StartCapture", "no device");
    Lines seenInHook;
    // The hook already sees "StartCapture" in the log, so recording comes first, then the hook,
    // then the throw.
    camera.setCallHook("StartCapture", [&](const std::string&) { seenInHook = camera.calls(); });
    EXPECT_THROW(camera.StartCapture(), CaptureError);
    EXPECT_EQ(seenInHook, Lines{"StartCapture"});
    camera.ShowSourceDialog();
    // callsOf keeps only the calls with the given name.
    EXPECT_EQ(camera.callsOf("ShowSourceDialog"), Lines{"ShowSourceDialog"});
}

class RecordingEvents final : public CaptureEvents {
public:
    // Status and error lines are written as kind, code and text joined by spaces, so they compare
    // as single strings.
    void OnStatus(std::int32_t code, const std::string& text) override { add("status", code, text); }
    void OnError(std::int32_t code, const std::string& text) override { add("error", code, text); }
    void OnYield() override { lines.push_back("yield"); }
    void OnFrame(const VideoHeader&) override { lines.push_back("frame"); }
    void OnVideoStream(const BufferHeader&) override { lines.push_back("video"); }
    void OnWaveStream(const BufferHeader&) override { lines.push_back("wave"); }
    void OnCaptureControl() override { lines.push_back("capture control"); }
    Lines lines;

private:
    void add(const char* kind, std::int32_t code, const std::string& text)
    {
        lines.push_back(std::string(kind) + " " + std::to_string(code) + " " + text);
    }
};

TEST(FakeCaptureControl, EventsReachTheSink)
{
    FakeCaptureControl camera;
    // With no sink set, an emit is dropped rather than queued, so "lost" never reaches the sink
    // added later.
    camera.emitStatus(1, "lost");  // no sink yet: nothing happens
    RecordingEvents events;
    camera.setEventSink(&events);
    camera.emitStatus(3, "Connected");
    camera.emitError(7, "Lost the device");
    camera.emitYield();
    camera.emitCaptureControl();
    // No frame or stream was emitted, so those kinds must be absent.
    EXPECT_EQ(events.lines, (Lines{"status 3 Connected", "error 7 Lost the device", "yield", "capture control"}));
}

TEST(RecordingMessageBox, AnswersFromItsQueueThenOkAndCountsNestedBoxes)
{
    RecordingMessageBox messages;
    // One queued answer; once the queue is empty, show answers Ok, as the third box checks.
    messages.queueAnswer(MessageAnswer::Cancel);
    int depth = 0;
    messages.setWhileOpen([&](const MessageBoxRequest&) {
        // The depth guard opens one inner box only; without it each inner show would run this
        // callback again.
        if (++depth == 1) {
            messages.show({"inner", "t"});
        }
    });
    EXPECT_EQ(messages.show({"outer", "t"}), MessageAnswer::Cancel);
    EXPECT_EQ(messages.requests().size(), 2u);
    // Two boxes were open at the same time, and both were closed by the end.
    EXPECT_EQ(messages.mostOpenAtOnce(), 2);
    EXPECT_EQ(messages.openCount(), 0);
    EXPECT_EQ(messages.show({"third", "t"}), MessageAnswer::Ok);
}

}  // namespace
}  // namespace quintarn::testing
