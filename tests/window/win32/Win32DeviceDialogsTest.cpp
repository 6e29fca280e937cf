// The device's dialogs on Win32: real dialogs under Wine, over a window that owns them, worked by
// a dialog robot with the messages a user's keys and clicks send.

#include "window/win32/Win32DeviceDialogs.h"

#include "DialogRobot.h"
#include "Win32WindowTestRig.h"
#include "base/win32/UniqueWindow.h"
#include "capture/SettingsDialogs.h"
#include "support/MemoryControlSet.h"
#include "window/win32/Win32AudioDialog.h"
#include "window/win32/Win32CameraSettingsDialog.h"
#include "window/win32/Win32CompressionDialog.h"
#include "window/win32/Win32DisplayDialog.h"
#include "window/win32/Win32VideoFormatDialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

using Part = Win32CameraSettingsDialog::Part;

// Each test gets a visible STATIC window as the owner of its dialogs, and the Win32DeviceDialogs
// under test are told to use it before any dialog is shown.
class Win32DeviceDialogsTest : public ::testing::Test {
protected:
    // The owner is made afresh for each test, so a test that leaves it disabled cannot spoil the
    // next one.
    void SetUp() override
    {
        // Without a display nothing could open, and the robots would only time out; FAIL() ends
        // SetUp with a fatal failure, so Google Test skips the test body.
        if (!canShowWindows()) {
            FAIL() << "No window can be shown: these tests need a display (run them through "
                      "scripts/test-windows.sh, which gives Wine an Xvfb)";
        }
        // The built-in STATIC class needs no window class of its own registered.
        owner.reset(::CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                      300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
        // A fatal assertion here stops SetUp before setOwner can be handed a null handle.
        ASSERT_NE(owner, nullptr);
        // Must come before any show call: the tests check that each dialog is owned by this window
        // and disables it while open.
        dialogs.setOwner(owner.get());
    }

    // Checks made on every dialog as it opens: its title, and that it is modal over its owner.
    void expectModalOverOwner(HWND dialog, const std::wstring& title)
    {
        EXPECT_EQ(DialogRobot::textOf(dialog), title);
        EXPECT_EQ(::GetWindow(dialog, GW_OWNER), owner.get());
        // The check runs inside a robot step, so the owner is seen while the modal dialog is still
        // running.
        EXPECT_FALSE(::IsWindowEnabled(owner.get())) << "the owner is disabled while the dialog is open";
    }

    UniqueWindow owner;
    Win32DeviceDialogs dialogs;
};

// The Camera Settings row of a control of MemoryControlSet (in its order of ids).
int rowId(std::uint32_t control, Part part)
{
    // MemoryControlSet numbers its controls from 1, and idOf takes a zero-based row, so control 1
    // is row 0 and the 40th control of ManyControls is row 39.
    return Win32CameraSettingsDialog::idOf(control - 1, part);
}

std::wstring fieldText(HWND list, std::uint32_t control)
{
    return DialogRobot::controlText(list, rowId(control, Part::NumberField));
}

// The first step works the opened dialog and checks each change as it is applied to the device;
// the second step cancels, and the values are then checked once showSourceDialog has returned.
TEST_F(Win32DeviceDialogsTest, CameraSettingsAppliesChangesLiveAndCancelPutsBackTheOpenedValues)
{
    MemoryControlSet controls;
    DialogRobot robot;
    robot
        .then([&](HWND dialog) {
            // Each step checks for a null handle before touching the dialog and then reports
            // false; a step that worked the dialog reports true.
            if (dialog == nullptr) {
                return false;
            }
            expectModalOverOwner(dialog, L"Camera Settings - HD Camera");
            const HWND list = ::GetDlgItem(dialog, Win32CameraSettingsDialog::kListId);
            EXPECT_EQ(DialogRobot::controlText(list, rowId(MemoryControlSet::kBrightness, Part::Label)),
                      L"Brightness");
            EXPECT_EQ(fieldText(list, MemoryControlSet::kBrightness), L"128");
            const HWND slider = ::GetDlgItem(list, rowId(MemoryControlSet::kBrightness, Part::Editor));
            EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 255);
            EXPECT_EQ(DialogRobot::comboItems(list, rowId(MemoryControlSet::kAutoExposure, Part::Editor)),
                      (std::vector<std::wstring>{L"Manual", L"Aperture Priority"}));
            // Auto exposure opens at aperture priority, which keeps the exposure time's field
            // disabled until manual exposure is chosen.
            EXPECT_FALSE(
                ::IsWindowEnabled(::GetDlgItem(list, rowId(MemoryControlSet::kExposure, Part::NumberField))))
                << "inactive while exposure is automatic";
            EXPECT_EQ(DialogRobot::controlText(list, rowId(MemoryControlSet::kReset, Part::Editor)),
                      L"Reset Pan/Tilt");
            EXPECT_TRUE(controls.applied.empty()) << "opening changes nothing";

            // The slider's arrow key moves it a step: applied at once, the field follows.
            ::SendMessageW(slider, WM_KEYDOWN, VK_RIGHT, 0);
            ::SendMessageW(slider, WM_KEYUP, VK_RIGHT, 0);
            EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 129);
            EXPECT_EQ(fieldText(list, MemoryControlSet::kBrightness), L"129");
            // A number typed: each whole number within the range is applied as it is typed.
            DialogRobot::typeInto(list, rowId(MemoryControlSet::kBrightness, Part::NumberField), L"150");
            EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 150);
            EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 150);
            // Refused by the device: told in the dialog, the field shows the device's value again.
            DialogRobot::typeInto(list, rowId(MemoryControlSet::kBrightness, Part::NumberField), L"230");
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32CameraSettingsDialog::kAlertId),
                      L"Cannot set Brightness of /dev/video0: Numerical result out of range");
            EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 23) << "typed on the way to 230";
            EXPECT_EQ(fieldText(list, MemoryControlSet::kBrightness), L"23");

            // The backlight's editor is a button that takes the value from 0 to 1.
            DialogRobot::click(list, rowId(MemoryControlSet::kBacklight, Part::Editor));
            EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 1);
            // Entry 0 is Manual, the first item listed for auto exposure.
            DialogRobot::chooseListEntry(list, rowId(MemoryControlSet::kAutoExposure, Part::Editor), 0);
            EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kManual);
            EXPECT_TRUE(
                ::IsWindowEnabled(::GetDlgItem(list, rowId(MemoryControlSet::kExposure, Part::NumberField))))
                << "manual exposure makes the exposure time adjustable";
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32CameraSettingsDialog::kAlertId), L"")
                << "a value taken clears the refusal";
            DialogRobot::typeInto(list, rowId(MemoryControlSet::kExposure, Part::NumberField), L"500");
            EXPECT_EQ(controls.value(MemoryControlSet::kExposure), 500);
            return true;
        })
        .then([&](HWND dialog) {
            // Cancel must put back every value the dialog opened with: brightness 128, backlight 0
            // and aperture priority.
            DialogRobot::press(dialog, IDCANCEL);
            return true;
        });
    dialogs.showSourceDialog("HD Camera", controls);
    // A finished robot that did not time out ran both steps before the modal loop ended.
    ASSERT_TRUE(robot.finished() && !robot.timedOut());
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128);
    EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 0);
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kAperturePriority);
    EXPECT_TRUE(::IsWindowEnabled(owner.get())) << "the owner is enabled again";
}

TEST_F(Win32DeviceDialogsTest, CameraSettingsRestoresDefaultsAndOkKeepsTheValues)
{
    MemoryControlSet controls;
    // Brightness starts away from its default, so the 128 seen after Restore Defaults shows that
    // the default was applied.
    controls.setValue(MemoryControlSet::kBrightness, 10);
    DialogRobot robot;
    robot.then([&](HWND dialog) {
        if (dialog == nullptr) {
            return false;
        }
        DialogRobot::click(dialog, Win32CameraSettingsDialog::kRestoreDefaultsId);
        const HWND list = ::GetDlgItem(dialog, Win32CameraSettingsDialog::kListId);
        EXPECT_EQ(fieldText(list, MemoryControlSet::kBrightness), L"128");
        DialogRobot::press(dialog, IDOK);
        return true;
    });
    dialogs.showSourceDialog("HD Camera", controls);
    ASSERT_TRUE(robot.finished() && !robot.timedOut());
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128) << "OK keeps the values";
}

// A camera with more controls than a dialog shows at once.
class ManyControls final : public DeviceControlSet {
public:
    // Forty controls, each ranging from -50 to 50 with no value set, make a list taller than the
    // dialog can show.
    static constexpr std::uint32_t kCount = 40;
    std::vector<DeviceControl> controls() override
    {
        std::vector<DeviceControl> list;
        for (std::uint32_t id = 1; id <= kCount; ++id) {
            DeviceControl control;
            control.id = id;
            control.name = "Control " + std::to_string(id);
            control.minimum = -50;
            control.maximum = 50;
            list.push_back(control);
        }
        return list;
    }
    // Values are dropped; the test only scrolls and cancels.
    void setValue(std::uint32_t, std::int32_t) override {}
};

TEST_F(Win32DeviceDialogsTest, CameraSettingsScrollsAListTallerThanItShowsAndKeepsTheFocusInSight)
{
    ManyControls controls;
    DialogRobot robot;
    robot.then([&](HWND dialog) {
        if (dialog == nullptr) {
            return false;
        }
        const HWND list = ::GetDlgItem(dialog, Win32CameraSettingsDialog::kListId);
        EXPECT_NE(::GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
        RECT dialogPlace = {};
        ::GetWindowRect(dialog, &dialogPlace);
        // The dialog stays no taller than 700 pixels however many rows it holds, so the list has
        // to scroll.
        EXPECT_LE(dialogPlace.bottom - dialogPlace.top, 700) << "no taller than a small screen";
        const HWND last =
            ::GetDlgItem(list, Win32CameraSettingsDialog::idOf(ManyControls::kCount - 1, Part::NumberField));
        // Maps the last field's screen rectangle into the list's client coordinates and checks
        // that it lies within the list's visible client height.
        const auto inSight = [&] {
            RECT place = {};
            RECT visible = {};
            ::GetWindowRect(last, &place);
            ::MapWindowPoints(HWND_DESKTOP, list, reinterpret_cast<POINT*>(&place), 2);
            ::GetClientRect(list, &visible);
            return place.top >= 0 && place.bottom <= visible.bottom;
        };
        EXPECT_FALSE(inSight());
        ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(last), TRUE);
        EXPECT_TRUE(inSight()) << "the field that took the focus is scrolled into sight";
        EXPECT_EQ(fieldText(list, ManyControls::kCount), L"0");
        DialogRobot::press(dialog, IDCANCEL);
        return true;
    });
    dialogs.showSourceDialog("Studio Camera", controls);
    ASSERT_TRUE(robot.finished() && !robot.timedOut());
}

TEST_F(Win32DeviceDialogsTest, VideoFormatReturnsTheFormatChosenOrNoneOnCancel)
{
    // Six formats with YUY2 640 x 480 at 15 frames as the current one; rates are a numerator over
    // a denominator, so 30000/1001 is 29.97 frames a second.
    const std::vector<VideoFormat> offered{{"YUY2", 1280, 720, 10, 1}, {"YUY2", 640, 480, 30, 1},
                                           {"YUY2", 640, 480, 15, 1},  {"MJPG", 1920, 1080, 30, 1},
                                           {"MJPG", 640, 480, 30, 1},  {"MJPG", 640, 480, 30000, 1001}};
    {
        DialogRobot robot;
        robot.then([&](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            expectModalOverOwner(dialog, L"Video Format - HD Camera");
            // Each pixel format is listed once, in the order in which it first appears among the
            // offered formats.
            EXPECT_EQ(DialogRobot::comboItems(dialog, Win32VideoFormatDialog::kPixelFormatId),
                      (std::vector<std::wstring>{L"YUYV 4:2:2 (YUY2)", L"Motion-JPEG (MJPG)"}));
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32VideoFormatDialog::kSizeId), L"640 x 480");
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32VideoFormatDialog::kRateId),
                      L"15 frames a second");
            // MJPG also offers 640 x 480, so the size is kept, and the rates become those of MJPG
            // at that size: 30/1 and 30000/1001.
            DialogRobot::chooseListEntry(dialog, Win32VideoFormatDialog::kPixelFormatId, 1);
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32VideoFormatDialog::kSizeId), L"640 x 480")
                << "kept";
            EXPECT_EQ(DialogRobot::comboItems(dialog, Win32VideoFormatDialog::kRateId),
                      (std::vector<std::wstring>{L"30 frames a second", L"29.97 frames a second"}));
            DialogRobot::chooseListEntry(dialog, Win32VideoFormatDialog::kRateId, 1);
            DialogRobot::press(dialog, IDOK);
            return true;
        });
        // The returned format keeps the exact fraction 30000/1001 rather than the rounded 29.97
        // that was shown.
        EXPECT_EQ(dialogs.showFormatDialog("HD Camera", offered, {"YUY2", 640, 480, 15, 1}),
                  (VideoFormat{"MJPG", 640, 480, 30000, 1001}));
        ASSERT_TRUE(robot.finished() && !robot.timedOut());
    }
    {
        DialogRobot cancelling;
        cancelling.then([&](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            // A size changed before Cancel must not come back as a chosen format.
            DialogRobot::chooseListEntry(dialog, Win32VideoFormatDialog::kSizeId, 0);
            DialogRobot::press(dialog, IDCANCEL);
            return true;
        });
        EXPECT_EQ(dialogs.showFormatDialog("HD Camera", offered, {"YUY2", 640, 480, 15, 1}), std::nullopt);
        ASSERT_TRUE(cancelling.finished() && !cancelling.timedOut());
    }
    DialogRobot nothingOffered;
    nothingOffered.then([&](HWND dialog) {
        if (dialog == nullptr) {
            return false;
        }
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK))) << "nothing to choose";
        DialogRobot::press(dialog, IDCANCEL);
        return true;
    });
    // With no formats offered, OK is disabled, so Cancel is the only way out.
    EXPECT_EQ(dialogs.showFormatDialog("HD Camera", {}, {"YUY2", 640, 480, 15, 1}), std::nullopt);
    ASSERT_TRUE(nothingOffered.finished() && !nothingOffered.timedOut());
}

TEST_F(Win32DeviceDialogsTest, DisplayOptionsRoundTripAndARateNotTakenKeepsTheDialogOpen)
{
    {
        DialogRobot robot;
        robot
            .then([&](HWND dialog) {
                if (dialog == nullptr) {
                    return false;
                }
                expectModalOverOwner(dialog, L"Display Options");
                EXPECT_TRUE(DialogRobot::controlText(dialog, Win32DisplayDialog::kShowPictureId) ==
                            L"Show the live picture");
                EXPECT_EQ(::IsDlgButtonChecked(dialog, Win32DisplayDialog::kShowPictureId), BST_CHECKED);
                EXPECT_EQ(::IsDlgButtonChecked(dialog, Win32DisplayDialog::kStretchId), BST_UNCHECKED);
                EXPECT_EQ(::IsDlgButtonChecked(dialog, Win32DisplayDialog::kCentreId), BST_CHECKED);
                EXPECT_EQ(DialogRobot::controlText(dialog, Win32DisplayDialog::kRateId), L"25");
                DialogRobot::click(dialog, Win32DisplayDialog::kShowPictureId);
                DialogRobot::click(dialog, Win32DisplayDialog::kStretchId);
                // 500 is outside the accepted range of 1 to 120, so OK is refused and the dialog
                // stays open for the second step.
                DialogRobot::typeInto(dialog, Win32DisplayDialog::kRateId, L"500");
                DialogRobot::press(dialog, IDOK);
                return true;
            })
            .then([&](HWND dialog) {
                EXPECT_NE(dialog, nullptr) << "still open";
                EXPECT_EQ(
                    DialogRobot::controlText(dialog, Win32DisplayDialog::kAlertId),
                    std::wstring(L"The preview's rate is a whole number of frames a second from 1 to 120."));
                // The text not taken is selected, to be typed over. (Where the keyboard focus goes
                // depends on which window the X server lets have it, with other tests beside.)
                DWORD start = 0;
                DWORD end = 0;
                ::SendDlgItemMessageW(dialog, Win32DisplayDialog::kRateId, EM_GETSEL,
                                      reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                // The selection runs from 0 to 3, which covers the whole of "500".
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, 3u);
                DialogRobot::typeInto(dialog, Win32DisplayDialog::kRateId, L"10");
                DialogRobot::press(dialog, IDOK);
                return true;
            });
        // The fields are the picture shown, stretched, centred and 25 frames a second; the clicks
        // flip the first two flags and leave centring as it was.
        const auto chosen = dialogs.showDisplayDialog({true, false, true, 25});
        ASSERT_TRUE(robot.finished() && !robot.timedOut());
        ASSERT_TRUE(chosen.has_value());
        EXPECT_FALSE(chosen->previewEnabled);
        EXPECT_TRUE(chosen->stretchPreview);
        EXPECT_TRUE(chosen->autoCenter);
        EXPECT_EQ(chosen->previewFramesPerSecond, 10);
    }
    DialogRobot cancelling;
    // Returns false until a dialog is handed over, and presses Cancel once one is.
    cancelling.then([](HWND dialog) {
        if (dialog != nullptr) {
            DialogRobot::press(dialog, IDCANCEL);
        }
        return dialog != nullptr;
    });
    // Default-made options are enough to open the dialog; Cancel gives no options.
    EXPECT_EQ(dialogs.showDisplayDialog({}), std::nullopt);
    EXPECT_TRUE(cancelling.finished() && !cancelling.timedOut());
}

TEST_F(Win32DeviceDialogsTest, CompressionAndAudioReturnTheChoicesAndAudioWithoutSourcesSaysSo)
{
    {
        DialogRobot compressing;
        compressing.then([](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            const HWND quality = ::GetDlgItem(dialog, Win32CompressionDialog::kQualityId);
            EXPECT_EQ(::SendMessageW(quality, TBM_GETPOS, 0, 0), 85);
            EXPECT_TRUE(::IsWindowEnabled(quality));
            // Entry 1 is Uncompressed, whose encoder takes no quality setting, so the quality
            // slider is disabled.
            DialogRobot::chooseListEntry(dialog, Win32CompressionDialog::kEncoderId, 1);
            EXPECT_FALSE(::IsWindowEnabled(quality)) << "uncompressed has no quality";
            DialogRobot::press(dialog, IDOK);
            return true;
        });
        const auto compression = dialogs.showCompressionDialog(
            {{"jpegenc", "Motion-JPEG"}, {"uncompressed", "Uncompressed"}}, {"jpegenc", 85});
        ASSERT_TRUE(compression.has_value());
        EXPECT_EQ(compression->encoderFactoryName, "uncompressed");
    }
    {
        DialogRobot recording;
        recording.then([](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32AudioDialog::kSourceId), L"Line In");
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32AudioDialog::kSampleRateId), L"22050 Hz");
            EXPECT_EQ(DialogRobot::controlText(dialog, Win32AudioDialog::kChannelsId), L"Mono");
            DialogRobot::chooseListEntry(dialog, Win32AudioDialog::kChannelsId, 1);
            DialogRobot::press(dialog, IDOK);
            return true;
        });
        // The source index 1 is Line In; choosing entry 1 of the channels list turns mono into
        // stereo, while the source and the rate are kept.
        const auto audio = dialogs.showAudioDialog({{"Microphone"}, {"Line In"}}, {1, 22050, 1});
        ASSERT_TRUE(audio.has_value());
        EXPECT_EQ(audio->sourceIndex, 1);
        EXPECT_EQ(audio->sampleRateHz, 22050);
        EXPECT_EQ(audio->channels, 2);
    }
    DialogRobot told;
    told.then([](HWND dialog) {
        if (dialog == nullptr) {
            return false;
        }
        EXPECT_NE(DialogRobot::controlText(dialog, Win32AudioDialog::kNoSourceId).find(L"no audio source"),
                  std::wstring::npos);
        // The no-source message has a single button with the IDCANCEL id, which is clicked as a
        // user would click it.
        DialogRobot::click(dialog, IDCANCEL);  // its one button
        return true;
    });
    // Without audio sources the dialog only informs, and no settings come back.
    EXPECT_EQ(dialogs.showAudioDialog({}, {}), std::nullopt);
    ASSERT_TRUE(told.finished() && !told.timedOut());
}

TEST_F(Win32DeviceDialogsTest, ACaptureIsConfirmedWithYesOnly)
{
    // IDNO is tried before IDYES, and confirmCapture returns true only for IDYES.
    for (const int answer : {IDNO, IDYES}) {
        DialogRobot robot;
        robot.then([&](HWND box) {
            if (box == nullptr) {
                return false;
            }
            EXPECT_EQ(DialogRobot::textOf(box), L"Capture Video");
            EXPECT_NE(::GetDlgItem(box, IDYES), nullptr);
            EXPECT_NE(::GetDlgItem(box, IDNO), nullptr);
            DialogRobot::press(box, answer);
            return true;
        });
        EXPECT_EQ(dialogs.confirmCapture("C:\\Quintarn\\Capture.avi"), answer == IDYES);
        ASSERT_TRUE(robot.finished() && !robot.timedOut());
    }
}

}  // namespace
}  // namespace quintarn::testing
