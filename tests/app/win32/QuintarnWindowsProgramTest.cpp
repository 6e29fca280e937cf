// quintarn.exe as it is put together, in the test's process: the window's Video Format and Camera
// Settings buttons open the device's Win32 dialogs over it, on the built-in test pattern, and what
// is chosen there reaches the running device.

#include "app/win32/QuintarnWindowsProgram.h"

#include "DialogRobot.h"
#include "Win32WindowTestRig.h"
#include "base/ProgramFolder.h"
#include "capture/mf/ColourBarsControls.h"
#include "face/MainWindowControls.h"
#include "support/ScriptedDialogs.h"
#include "window/win32/Win32CameraSettingsDialog.h"
#include "window/win32/Win32VideoFormatDialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// Moves the pointer over a picture button, which lights it, and clicks it, as a user does; returns
// once the click's handler (its modal dialog) has.
void clickButton(QuintarnWindowsProgram& program, ControlId button)
{
    const PixelRect place = MainWindowControls::of(button).place;
    const int x = place.left + place.width / 2;
    const int y = place.top + place.height / 2;
    sendPointerMove(program.window().handle(), x, y);
    program.window().runPendingEvents();
    sendClick(program.window().handle(), x, y);
}

int indexOf(const std::vector<std::wstring>& entries, const std::wstring& wanted)
{
    const auto found = std::find(entries.begin(), entries.end(), wanted);
    return found != entries.end() ? static_cast<int>(found - entries.begin()) : -1;
}

TEST(QuintarnWindowsProgram, TheDeviceButtonsOpenTheDeviceDialogsOverTheWindow)
{
    ASSERT_TRUE(canShowWindows())
        << "these tests need a display (scripts/test-windows.sh gives Wine an Xvfb)";
    ASSERT_EQ(_putenv_s("QUINTARN_TEST_PATTERN", "1"), 0);
    // The program folder as the package lays it out: its frames' folder there, so the window
    // opens without the box that says they cannot be saved.
    std::filesystem::create_directories(programFolderOrCurrentFolder() / "Images");
    QuintarnWindowsProgram program;
    program.window().Form_Load();
    const HWND window = program.window().handle();
    ASSERT_EQ(program.captureControl().DriverName(program.captureControl().DriverIndex()), "Test Pattern");

    {
        DialogRobot formatRobot;
        formatRobot.then([&](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            EXPECT_EQ(DialogRobot::textOf(dialog), L"Video Format - Test Pattern");
            EXPECT_EQ(::GetWindow(dialog, GW_OWNER), window);
            EXPECT_FALSE(::IsWindowEnabled(window)) << "the window waits for its dialog";
            const int nv12 = indexOf(DialogRobot::comboItems(dialog, Win32VideoFormatDialog::kPixelFormatId),
                                     L"YUV 4:2:0 (NV12)");
            EXPECT_GE(nv12, 0);
            DialogRobot::chooseListEntry(dialog, Win32VideoFormatDialog::kPixelFormatId, nv12);
            const int small =
                indexOf(DialogRobot::comboItems(dialog, Win32VideoFormatDialog::kSizeId), L"320 x 240");
            EXPECT_GE(small, 0);
            DialogRobot::chooseListEntry(dialog, Win32VideoFormatDialog::kSizeId, small);
            DialogRobot::press(dialog, IDOK);
            return true;
        });
        clickButton(program, ControlId::cmdFormatDlg);
        ASSERT_TRUE(formatRobot.finished() && !formatRobot.timedOut());
        EXPECT_EQ(program.captureControl().currentFormat(), (VideoFormat{"NV12", 320, 240, 30, 1}));
        EXPECT_TRUE(::IsWindowEnabled(window));
    }
    {
        DialogRobot settingsRobot;
        settingsRobot.then([&](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            EXPECT_EQ(DialogRobot::textOf(dialog), L"Camera Settings - Test Pattern");
            const HWND list = ::GetDlgItem(dialog, Win32CameraSettingsDialog::kListId);
            using Part = Win32CameraSettingsDialog::Part;
            EXPECT_EQ(DialogRobot::controlText(list, Win32CameraSettingsDialog::idOf(0, Part::Label)),
                      L"Horizontal speed, pixels a frame");
            DialogRobot::typeInto(list, Win32CameraSettingsDialog::idOf(0, Part::NumberField), L"-7");
            DialogRobot::press(dialog, IDOK);
            return true;
        });
        clickButton(program, ControlId::cmdSourceDlg);
        ASSERT_TRUE(settingsRobot.finished() && !settingsRobot.timedOut());
    }

    // The running pattern's speed, read through the port the dialogs go through.
    ScriptedDialogs reader;
    int speed = 0;
    reader.onSourceDialog = [&](DeviceControlSet& controls) { speed = controls.controls().at(0).value; };
    program.captureControl().setDialogPort(&reader);
    program.captureControl().ShowSourceDialog();
    EXPECT_EQ(speed, -7);
}

}  // namespace
}  // namespace quintarn::testing
