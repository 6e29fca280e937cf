// Reelkiln's window behaviour over a recording view, with the encoding job's part scripted: what
// the window shows at each step, which buttons it offers, the exit codes, the hand-over from the
// worker's and the opener's threads, and closing while it works. Plain C++: these run in the Linux
// build and under Wine alike.
#include "reelkiln/ReelkilnWindowLogic.h"

#include "GatedVideoMaker.h"
#include "RecordingOpener.h"
#include "RecordingReelkilnView.h"
#include "base/PathText.h"
#include "reelkiln/FrameSelector.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;
using Control = ReelkilnControl;
using testing::RecordingReelkilnView;
using Progress = RecordingReelkilnView::ProgressValue;

class ReelkilnWindowLogicTest : public ::testing::Test {
protected:
    ReelkilnWindowLogicTest()
    {
        // The lambda reads logic when the view closes, so it always reaches the logic that build()
        // made last.
        view.setWhenClosed([this] { logic->windowClosing(); });
    }

    static EncodingSettings settings()
    {
        EncodingSettings settings;
        // Non-ASCII letters in the folders check that paths go to and from UTF-8 text without
        // loss.
        settings.inputFolder = pathFromUtf8("/home/me/Zeitraffer été/Images");
        settings.defaultOutputFolder = pathFromUtf8("/home/me/Zeitraffer été/Videos");
        return settings;
    }
    std::filesystem::path video() const
    {
        return settings().defaultOutputFolder / "TimeLapse_20260105-093000.mp4";
    }

    void build(const EncodingSettings& given = settings())
    {
        // A new logic replaces any earlier one. The view, opener and maker are shared with it.
        logic = std::make_unique<ReelkilnWindowLogic>(given, view, opener, maker.maker());
        // Collects every exit code reported, so a test can check that the finish was reported
        // exactly once.
        logic->setWhenFinished([this](int exitCode) { finishedWith.push_back(exitCode); });
    }

    // The window thread's part: delivers what the other threads hand over until `condition` holds;
    // whether it came to hold within 20 s.
    bool deliverUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!condition()) {
            // Gives up only when a 50 ms wait brought no request and the 20 s deadline has passed.
            // A request that arrives in time is always delivered.
            if (!view.waitForDeliveryRequest(50ms) && std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Called even after a wait that timed out, so news handed over before the wait began
            // is not missed.
            logic->deliverPending();
        }
        return true;
    }

    // Makes a video that ends with `outcome`, and shows how it ended.
    void makeVideo(const EncodingOutcome& outcome)
    {
        logic->start();
        // Lets the scripted job end with the given outcome. The handover is then delivered until
        // the logic stops working.
        maker.finish(outcome);
        ASSERT_TRUE(deliverUntil([this] { return !logic->working(); }));
    }

    void expectWorkingState()
    {
        EXPECT_TRUE(logic->working());
        EXPECT_FALSE(view[Control::PlayButton].enabled);
        EXPECT_FALSE(view[Control::ShowFolderButton].enabled);
        // While the job works, every control about a result is hidden, and only the progress bar
        // and a Cancel button are shown.
        for (const Control hidden :
             {Control::VideoPath, Control::MissingFrames, Control::Error, Control::UnopenedPath,
              Control::MakeAgainButton, Control::SmoothButton}) {
            EXPECT_FALSE(view[hidden].shown) << static_cast<int>(hidden);
        }
        EXPECT_TRUE(view[Control::Progress].shown);
        EXPECT_EQ(view[Control::CloseButton].text, "Cancel");
    }

    RecordingReelkilnView view;
    RecordingOpener opener;
    testing::GatedVideoMaker maker;
    std::vector<int> finishedWith;
    // Destroying the logic before the view, opener and maker keeps it from outliving the objects
    // it was built with.
    std::unique_ptr<ReelkilnWindowLogic> logic;  // last: gone first
};

TEST_F(ReelkilnWindowLogicTest, BeforeAnyNewsItSaysWhatItDoesAndOffersNothingToOpen)
{
    build();
    EXPECT_EQ(view.title(), "Reelkiln: making the video of the latest time-lapse run");
    EXPECT_NE(view[Control::Purpose].text.find("Quintarn"), std::string::npos);
    EXPECT_EQ(view[Control::Headline].text, "Looking for frames...");
    // build() alone gives the bar one entry: 0 of 1.
    EXPECT_EQ(view.progress(), (std::vector<Progress>{{0, 1}}));
    EXPECT_FALSE(view[Control::SmoothButton].toolTip.empty());
    EXPECT_EQ(view[Control::PlayButton].text, "Play video");
    logic->start();
    expectWorkingState();
    // The paths the log keeps whole: the frames' folder and the videos' folder.
    for (const auto& path : {settings().inputFolder, settings().defaultOutputFolder}) {
        EXPECT_NE(std::find(view.wholePaths().begin(), view.wholePaths().end(), utf8FromPath(path)),
                  view.wholePaths().end())
            << utf8FromPath(path);
    }
}

TEST_F(ReelkilnWindowLogicTest, ShowsTheJobsNewsInOrderWhileItWorks)
{
    FrameSelection selection;
    selection.folder = settings().inputFolder;
    // Twelve frames with 5 lost, so the expected log includes its gap.
    for (const int number : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}) {
        selection.used.push_back({number, selection.folder / FrameSelector::frameFileName(number), {}});
    }
    selection.missing = {5};
    const std::string notice = "TimeLapse_003.BMP could not be read: it was replaced by TimeLapse_002.BMP";
    // Run by the gated maker as the job's news. It passes through the handover and is shown only
    // once deliverUntil calls deliverPending.
    maker.news = [&](EncodingObserver& observer) {
        observer.framesChosen(selection);
        observer.encodingStarted(12, 16, 16, video());
        observer.progressed({4, 12, std::nullopt});
        observer.noticed(notice);
    };
    build();
    logic->start();
    ASSERT_TRUE(deliverUntil([&] { return !view.details().empty() && view.details().back() == notice; }));

    expectWorkingState();
    // 4 of 12 frames are done, so the headline names frame 5 as the one being encoded.
    EXPECT_EQ(view[Control::Headline].text, "Encoding frame 5 of 12");
    // No estimate yet: what is being made stays in its place.
    EXPECT_EQ(view[Control::TimeLeft].text, "16 x 16 video, to be saved as TimeLapse_20260105-093000.mp4");
    std::vector<std::string> expectedDetails = selection.describe();
    expectedDetails.push_back(notice);
    EXPECT_EQ(view.details(), expectedDetails);

    logic->showProgress({12, 12, 0.2});
    // 12 of 12 done would give frame 13. The headline is capped at 12, and an estimate of 0.2
    // shows as less than a second.
    EXPECT_EQ(view[Control::Headline].text, "Encoding frame 12 of 12") << "never past the last frame";
    EXPECT_EQ(view[Control::TimeLeft].text, "less than a second left");

    maker.finish({EncodingStatus::Finished, video(), {}});
    ASSERT_TRUE(deliverUntil([this] { return !logic->working(); }));
    // After build's 0 of 1 come, in order, the second 0 of 1, 0 of 12 at encodingStarted, 4 of 12,
    // 12 of 12 from showProgress, and 12 of 12 again as the video ends.
    EXPECT_EQ(view.progress(), (std::vector<Progress>{{0, 1}, {0, 1}, {0, 12}, {4, 12}, {12, 12}, {12, 12}}));
    EXPECT_EQ(view[Control::MissingFrames].text, selection.describeMissing());
    EXPECT_TRUE(view[Control::MissingFrames].shown);
    EXPECT_EQ(view.details(), expectedDetails) << "the log stays once the video is saved";
}

// How each way a making ends is shown, and the exit code it gives.
struct OutcomeCase {
    EncodingStatus status;
    const char* message;
    const char* headline;
    const char* title;
    int exitCode;
};

// Cases print as their way of ending, so CTest names them the same in every build.
void PrintTo(const OutcomeCase& c, std::ostream* out)
{
    // Indexed by the status's value, so these names must keep the order of EncodingStatus's
    // members.
    const char* names[] = {"Finished", "AlreadyMade", "NoFrames", "Failed", "Cancelled"};
    *out << names[static_cast<int>(c.status)];
}

class ReelkilnWindowOutcomeTest : public ReelkilnWindowLogicTest,
                                  public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ReelkilnWindowOutcomeTest, IsShownWithItsExitCode)
{
    const OutcomeCase& c = GetParam();
    // Only a finished or already made video leaves a path to play. The other cases pass an empty
    // path.
    const bool saved = c.status == EncodingStatus::Finished || c.status == EncodingStatus::AlreadyMade;
    build();
    makeVideo({c.status, saved ? video() : std::filesystem::path(), c.message});

    EXPECT_EQ(logic->exitCode(), c.exitCode);
    // The finish callback ran exactly once, with the same code that exitCode() reports.
    EXPECT_EQ(finishedWith, std::vector<int>{c.exitCode});
    EXPECT_EQ(view[Control::Headline].text, c.headline);
    EXPECT_EQ(view.title(), c.title);
    EXPECT_EQ(view[Control::CloseButton].text, "Close");
    EXPECT_FALSE(view[Control::TimeLeft].shown);
    EXPECT_EQ(view[Control::PlayButton].enabled, saved);
    EXPECT_EQ(view[Control::ShowFolderButton].enabled, saved);
    EXPECT_EQ(view[Control::VideoPath].shown, saved);
    EXPECT_EQ(view[Control::MakeAgainButton].shown, c.status == EncodingStatus::AlreadyMade);
    EXPECT_EQ(view[Control::SmoothButton].shown, saved);
    EXPECT_EQ(view[Control::Error].shown, !saved);
    EXPECT_EQ(view[Control::Progress].shown, saved);
    if (saved) {
        EXPECT_EQ(view[Control::VideoPath].text, utf8FromPath(video()));
        EXPECT_EQ(view.progress().back(), (Progress{1, 1})) << "full";
        // Focus goes to the first useful next step: Play when there is a video, Close when there
        // is an error.
        EXPECT_EQ(view.focus(), Control::PlayButton);
    } else {
        EXPECT_EQ(view[Control::Error].text, c.message);
        EXPECT_EQ(view.focus(), Control::CloseButton);
    }
}

std::string nameOf(const ::testing::TestParamInfo<OutcomeCase>& info)
{
    return ::testing::PrintToString(info.param);
}

// Exit codes 0, 0, 3 and 1, the same as the command line gives for these outcomes.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReelkilnWindowOutcomeTest,
    ::testing::Values(OutcomeCase{EncodingStatus::Finished, "", "Video saved",
                                  "Reelkiln: the video of the latest time-lapse run", 0},
                      OutcomeCase{EncodingStatus::AlreadyMade, "the video of these frames was made before",
                                  "The video of these frames was made before",
                                  "Reelkiln: the video of the latest time-lapse run", 0},
                      OutcomeCase{EncodingStatus::NoFrames,
                                  "no frames found in Images: TimeLapse_001.BMP is missing", "No video made",
                                  "Reelkiln: no video of the latest time-lapse run", 3},
                      OutcomeCase{EncodingStatus::Failed,
                                  "cannot write TimeLapse_1.mp4: No space left on device", "No video made",
                                  "Reelkiln: no video of the latest time-lapse run", 1}),
    nameOf);

TEST_F(ReelkilnWindowLogicTest, MakeAgainMakesAFreshVideoOfTheSameFrames)
{
    EncodingSettings reusing = settings();
    // With reuse on, the first making returns AlreadyMade. Make again must turn reuse off to get a
    // new encode.
    reusing.reuseExistingVideo = true;
    build(reusing);
    makeVideo({EncodingStatus::AlreadyMade, video(), "the video of these frames was made before"});
    // A line written into the log directly, so the test can see that Make again clears it.
    view.appendDetail("a line of the first making");

    logic->clicked(Control::MakeAgainButton);
    expectWorkingState();
    EXPECT_TRUE(view.details().empty());
    // Making 1 is the second making, the first after the one in makeVideo.
    const std::optional<EncodingSettings> made = maker.settingsOfMaking(1);
    ASSERT_TRUE(made);
    const EncodingSettings& again = *made;
    EXPECT_FALSE(again.reuseExistingVideo);
    EXPECT_EQ(again.inputFolder, reusing.inputFolder);
    // An empty output file lets the new video take a default name of its own in the videos'
    // folder, beside the old one.
    EXPECT_TRUE(again.outputFile.empty()) << "a new name, beside the first";
    EXPECT_EQ(again.deflickerFrames, 0);

    const std::filesystem::path second = reusing.defaultOutputFolder / "TimeLapse_20260105-094500.mp4";
    maker.finish({EncodingStatus::Finished, second, {}});
    ASSERT_TRUE(deliverUntil([this] { return !logic->working(); }));
    EXPECT_EQ(view[Control::Headline].text, "Video saved");
    EXPECT_EQ(view[Control::VideoPath].text, utf8FromPath(second));
    EXPECT_FALSE(view[Control::MakeAgainButton].shown);
}

TEST_F(ReelkilnWindowLogicTest, SmoothFlickerMakesASecondVideoBesideTheFirst)
{
    build();
    makeVideo({EncodingStatus::Finished, video(), {}});

    logic->clicked(Control::SmoothButton);
    expectWorkingState();
    EXPECT_EQ(view.title(), "Reelkiln: smoothing the flicker of the latest time-lapse run's video");
    const std::optional<EncodingSettings> made = maker.settingsOfMaking(1);
    ASSERT_TRUE(made);
    const EncodingSettings& smooth = *made;
    // The smooth video's path comes from the first video's path through smoothVideoPath, and its
    // deflicker count is smoothingFrames.
    EXPECT_EQ(smooth.outputFile, ReelkilnWindowLogic::smoothVideoPath(video()));
    EXPECT_EQ(smooth.deflickerFrames, ReelkilnWindowLogic::smoothingFrames);

    maker.finish({EncodingStatus::Finished, smooth.outputFile, {}});
    ASSERT_TRUE(deliverUntil([this] { return !logic->working(); }));
    EXPECT_EQ(view[Control::VideoPath].text, utf8FromPath(smooth.outputFile));
    // The Smooth button is hidden after a smooth video, so smoothing is offered only once per
    // video.
    EXPECT_FALSE(view[Control::SmoothButton].shown)
        << "a smooth video of a smooth video smooths nothing more";
    EXPECT_EQ(view.title(), "Reelkiln: the video of the latest time-lapse run");
}

TEST(ReelkilnWindowLogic, TheSmoothVideoIsNamedBesideTheVideoWhateverItsLetters)
{
    // "_smooth" goes before the extension whatever the extension and the letters in the name.
    const std::pair<const char*, const char*> cases[] = {
        {"Videos/TimeLapse_20260105-093000.mp4", "Videos/TimeLapse_20260105-093000_smooth.mp4"},
        {"Zeitraffer été/vidéo ✓.mp4", "Zeitraffer été/vidéo ✓_smooth.mp4"},
        {"clip.mkv", "clip_smooth.mkv"},
    };
    for (const auto& [video, smooth] : cases) {
        EXPECT_EQ(ReelkilnWindowLogic::smoothVideoPath(pathFromUtf8(video)), pathFromUtf8(smooth)) << video;
    }
}

TEST_F(ReelkilnWindowLogicTest, PlayAndShowFolderOpenTheVideoAndItsFolder)
{
    build();
    makeVideo({EncodingStatus::Finished, video(), {}});
    logic->clicked(Control::PlayButton);
    logic->clicked(Control::ShowFolderButton);
    // Play opens the video itself and Show folder opens its parent folder, in the order clicked.
    EXPECT_EQ(opener.opened, (std::vector<std::filesystem::path>{video(), video().parent_path()}));
    EXPECT_FALSE(view[Control::Error].shown);
    EXPECT_FALSE(view[Control::UnopenedPath].shown);
}

// The opener's failure, told at once (no program for the kind of file, or none that would start)
// or later from its own thread: said in the window, with the path in a box to copy, and why in
// the log.
TEST_F(ReelkilnWindowLogicTest, AnOpenerFailureIsToldWithThePathToCopy)
{
    struct Case {
        Control button;
        bool late;
        // atOnce is what the opener's call returns. Started means a failure may still come later
        // from the opener's thread.
        ShellOpenResult atOnce;  // the opener's answer when it tells at once
        std::string why;
        const char* said;
    };
    const char* const noPlayer =
        "No program to play videos is set up on this desktop. To open it another way, copy its path:";
    // The cases run in order against one window, so each click must also replace the failure that
    // the case before it showed.
    const Case cases[] = {
        {Control::PlayButton, false, ShellOpenResult::NoAssociation,
         "no program on this desktop opens files of type video/mp4", noPlayer},
        {Control::PlayButton, false, ShellOpenResult::Failed, "Windows cannot open it: Access is denied.",
         noPlayer},
        {Control::ShowFolderButton, true, ShellOpenResult::Started, "the program for it ended with status 1",
         "No program to show folders is set up on this desktop. To open it another way, copy its path:"},
    };
    build();
    makeVideo({EncodingStatus::Finished, video(), {}});
    for (const Case& c : cases) {
        const std::string& why = c.why;
        // A non-empty answer makes the opener fail at once. An empty one with lateFailure set
        // makes it report later.
        opener.answer = c.late ? "" : why;
        opener.answerResult = c.atOnce;
        opener.lateFailure = c.late ? why : "";
        logic->clicked(c.button);
        if (c.late) {
            // Right after the click the earlier case's error is gone and the late failure has not
            // been delivered yet.
            EXPECT_FALSE(view[Control::Error].shown) << "started: nothing to say yet";
            ASSERT_TRUE(deliverUntil([this] { return view[Control::Error].shown; }));
        }
        ASSERT_FALSE(opener.opened.empty()) << "nothing was opened";
        const std::string path = utf8FromPath(opener.opened.back());
        EXPECT_EQ(view[Control::Error].text, c.said);
        EXPECT_TRUE(view[Control::UnopenedPath].shown);
        EXPECT_EQ(view[Control::UnopenedPath].text, path);
        // The log gets the reason, while the window gets a plain sentence and the path in a box.
        EXPECT_EQ(view.details().back(), "Could not open " + path + ": " + why + ".");
    }
    // Tried again: the old failure goes while the desktop tries.
    opener.lateFailure.clear();
    // The answer is still empty from the last case and lateFailure is now cleared, so this click
    // succeeds, and the error and path box are hidden.
    logic->clicked(Control::PlayButton);
    EXPECT_FALSE(view[Control::Error].shown);
    EXPECT_FALSE(view[Control::UnopenedPath].shown);
}

TEST_F(ReelkilnWindowLogicTest, AnOpenerFailureToldAfterTheWindowIsGoneReachesNothing)
{
    build();
    makeVideo({EncodingStatus::Finished, video(), {}});
    opener.lateFailure = "the program for it ended with status 1";
    logic->clicked(Control::PlayButton);
    // The logic is destroyed while the opener's late report is still pending.
    logic.reset();
    // The opener tells its failure 20 ms later, to no window.
    opener.waitForLateFailures();
    // The view was not changed by the late failure.
    EXPECT_FALSE(view[Control::Error].shown);
}

// Closing the window: while the job works it is cancelled (130); a video saved just before the
// close, or shown already, keeps its exit code.
TEST_F(ReelkilnWindowLogicTest, ClosingCancelsOnlyWorkThatIsUnderWay)
{
    enum class When { Working, SavedButNotYetShown, Shown };
    // The exit code expected after closing at each point.
    const std::pair<When, int> cases[] = {
        {When::Working, 130}, {When::SavedButNotYetShown, 0}, {When::Shown, 0}};
    for (const auto& [when, exitCode] : cases) {
        build();
        // A zero wait clears any delivery request left over from the case before, so the wait
        // below only sees this case's request.
        view.waitForDeliveryRequest(0ms);  // none left from the case before
        logic->start();
        if (when == When::SavedButNotYetShown) {
            maker.finish({EncodingStatus::Finished, video(), {}});
            // The outcome is handed over but never delivered, so closing must still find the saved
            // video and keep exit code 0 instead of cancelling.
            ASSERT_TRUE(view.waitForDeliveryRequest(20s)) << "the job's end is handed over";
        } else if (when == When::Shown) {
            maker.finish({EncodingStatus::Finished, video(), {}});
            ASSERT_TRUE(deliverUntil([this] { return !logic->working(); }));
        }
        const int closesBefore = view.closeRequests();
        // Every close asks the view to close exactly once, whatever the state.
        logic->clicked(Control::CloseButton);
        EXPECT_EQ(view.closeRequests(), closesBefore + 1);
        EXPECT_FALSE(logic->working());
        EXPECT_EQ(logic->exitCode(), exitCode) << static_cast<int>(when);
        if (when == When::Working) {
            EXPECT_EQ(view[Control::Headline].text, "Cancelling...");
        }
        // Destroys this case's logic before build() makes the next one.
        logic.reset();
    }
}

}  // namespace
}  // namespace quintarn::reelkiln
