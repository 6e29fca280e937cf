// Camera Settings over a camera's V4L2 controls (a fake control table): Cancel's order, failing
// sets, and automatic controls that change their manual partners.
#include "FakeV4l2Io.h"
#include "capture/v4l2/V4l2DeviceControls.h"
#include "window/qt/DeviceDialogSource.h"

#include <QCheckBox>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {
namespace {

// Each case builds a fresh fake camera, makes its changes through the dialog, optionally makes
// some controls refuse writes, presses Cancel and then reads every listed control straight from
// the fake.
TEST(DeviceDialogSource, CancelPutsManualValuesBackAfterTheirAutomaticControls)
{
    // A webcam opened with manual focus, exposure and white balance. While an automatic control is
    // on, the camera moves its manual partner itself and ignores values written to it.
    const std::string path = "/dev/video0";
    // The camera is rebuilt for every case so no case sees another's values or refusing controls;
    // path is captured by reference, so the lambda must not outlive it.
    const auto makeCamera = [&] {
        auto io = std::make_shared<testing::FakeV4l2Io>();
        // The last number is the value the control starts with, as Brightness 128 and Zoom 100 in
        // the opened list show.
        io->addControl(path, V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", 0, 255, 1, 128);
        io->addControl(path, V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN, "White Balance, Automatic",
                       0, 1, 1, 1);
        io->addControl(path, V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CTRL_TYPE_INTEGER,
                       "White Balance Temperature", 2800, 6500, 10, 4600);
        // Only values 1 and 3 are named in the menu; 3 is where automatic exposure starts.
        io->addControl(path, V4L2_CID_EXPOSURE_AUTO, V4L2_CTRL_TYPE_MENU, "Auto Exposure", 0, 3, 1, 3, 0,
                       {{1, "Manual Mode"}, {3, "Aperture Priority Mode"}});
        io->addControl(path, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Exposure Time, Absolute", 3,
                       2047, 1, 250);
        io->addControl(path, V4L2_CID_FOCUS_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Focus, Absolute", 0, 250, 5,
                       0);
        io->addControl(path, V4L2_CID_FOCUS_AUTO, V4L2_CTRL_TYPE_BOOLEAN, "Focus, Automatic Continuous", 0, 1,
                       1, 1);
        io->addControl(path, V4L2_CID_ZOOM_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Zoom, Absolute", 100, 500, 1,
                       100);
        // The third number is the automatic control's manual setting (0 for the booleans, 1 for
        // Manual Mode) and the last is what the partner reads while automatic is on, as 75 does
        // for focus in the next test.
        io->pairAutomatic(path, V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0, 5200);
        io->pairAutomatic(path, V4L2_CID_EXPOSURE_AUTO, V4L2_CID_EXPOSURE_ABSOLUTE, 1, 640);
        io->pairAutomatic(path, V4L2_CID_FOCUS_AUTO, V4L2_CID_FOCUS_ABSOLUTE, 0, 75);
        // As opened: everything manual.
        V4l2DeviceControls setUp(io, path);
        // Each automatic control is written to manual before its partner, because the camera
        // ignores writes to a partner while automatic is on; in the other order the partner would
        // keep its automatic value, such as 5200 for white balance.
        for (const auto& [id, value] :
             std::vector<std::pair<std::uint32_t, std::int32_t>>{{V4L2_CID_AUTO_WHITE_BALANCE, 0},
                                                                 {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3200},
                                                                 {V4L2_CID_EXPOSURE_AUTO, 1},
                                                                 {V4L2_CID_EXPOSURE_ABSOLUTE, 120},
                                                                 {V4L2_CID_FOCUS_AUTO, 0},
                                                                 {V4L2_CID_FOCUS_ABSOLUTE, 30}}) {
            setUp.setValue(id, value);
        }
        return io;
    };
    using Values = std::vector<std::pair<std::uint32_t, std::int32_t>>;
    // The state right after makeCamera: the six values just written, with Brightness and Zoom
    // still at their starting values.
    const Values opened{{V4L2_CID_BRIGHTNESS, 128},
                        {V4L2_CID_AUTO_WHITE_BALANCE, 0},
                        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3200},
                        {V4L2_CID_EXPOSURE_AUTO, 1},
                        {V4L2_CID_EXPOSURE_ABSOLUTE, 120},
                        {V4L2_CID_FOCUS_AUTO, 0},
                        {V4L2_CID_FOCUS_ABSOLUTE, 30},
                        {V4L2_CID_ZOOM_ABSOLUTE, 100}};
    struct Case {
        const char* name;
        Values changes;                      // made in the dialog before Cancel
        std::vector<std::uint32_t> failing;  // refuse every value from then on
        Values expected;                     // after Cancel
    };
    // The first three cases only turn an automatic control on, so Cancel must turn it off before
    // writing the partner back, or focus would stay at 75, exposure at 640 or temperature at 5200.
    // In the last case zoom was set to 300 and then refuses every write, so it stays 300 while the
    // rest are restored.
    const std::vector<Case> cases{
        {"autofocus turned on", {{V4L2_CID_FOCUS_AUTO, 1}}, {}, opened},
        {"automatic exposure turned on", {{V4L2_CID_EXPOSURE_AUTO, 3}}, {}, opened},
        {"automatic white balance turned on", {{V4L2_CID_AUTO_WHITE_BALANCE, 1}}, {}, opened},
        {"manual values changed, then everything automatic",
         {{V4L2_CID_FOCUS_ABSOLUTE, 200},
          {V4L2_CID_EXPOSURE_ABSOLUTE, 900},
          {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 6000},
          {V4L2_CID_FOCUS_AUTO, 1},
          {V4L2_CID_EXPOSURE_AUTO, 3},
          {V4L2_CID_AUTO_WHITE_BALANCE, 1},
          {V4L2_CID_BRIGHTNESS, 90}},
         {},
         opened},
        {"a control that fails leaves the others restored",
         {{V4L2_CID_ZOOM_ABSOLUTE, 300}, {V4L2_CID_FOCUS_AUTO, 1}},
         {V4L2_CID_ZOOM_ABSOLUTE},
         {{V4L2_CID_BRIGHTNESS, 128},
          {V4L2_CID_AUTO_WHITE_BALANCE, 0},
          {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3200},
          {V4L2_CID_EXPOSURE_AUTO, 1},
          {V4L2_CID_EXPOSURE_ABSOLUTE, 120},
          {V4L2_CID_FOCUS_AUTO, 0},
          {V4L2_CID_FOCUS_ABSOLUTE, 30},
          {V4L2_CID_ZOOM_ABSOLUTE, 300}}},
    };
    for (const Case& c : cases) {
        const auto io = makeCamera();
        V4l2DeviceControls controls(io, path);
        DeviceDialogSource dialog("HD Webcam", controls);
        for (const auto& [id, value] : c.changes) {
            dialog.apply(id, value);
        }
        // Failures are armed only after the changes, so the changes succeed and only Cancel's
        // restoring writes fail.
        for (std::uint32_t id : c.failing) {
            io->failSetting(path, id);
        }
        dialog.reject();
        Values restored;
        for (const auto& [id, value] : c.expected) {
            // Values come from the fake device, not from the dialog's editors, so the check sees
            // what the camera holds.
            restored.emplace_back(id, io->value(path, id));
        }
        EXPECT_EQ(restored, c.expected) << c.name;
    }
}

// Autofocus starts off here (its last number is 0), so the focus spin box begins enabled.
TEST(DeviceDialogSource, AnAutomaticControlShowsItsPartnerInactiveAtOnce)
{
    const std::string path = "/dev/video0";
    auto io = std::make_shared<testing::FakeV4l2Io>();
    io->addControl(path, V4L2_CID_FOCUS_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Focus, Absolute", 0, 250, 5, 0);
    io->addControl(path, V4L2_CID_FOCUS_AUTO, V4L2_CTRL_TYPE_BOOLEAN, "Focus, Automatic Continuous", 0, 1, 1,
                   0);
    io->pairAutomatic(path, V4L2_CID_FOCUS_AUTO, V4L2_CID_FOCUS_ABSOLUTE, 0, 75);
    V4l2DeviceControls controls(io, path);
    DeviceDialogSource dialog("HD Webcam", controls);
    auto* focus = qobject_cast<QSpinBox*>(dialog.editorFor(V4L2_CID_FOCUS_ABSOLUTE));
    auto* autofocus = qobject_cast<QCheckBox*>(dialog.editorFor(V4L2_CID_FOCUS_AUTO));
    ASSERT_TRUE(focus && autofocus);
    EXPECT_TRUE(focus->isEnabled());
    // setChecked emits the box's toggle signal, which the dialog turns into a write at once; the
    // focus editor is then expected disabled and refreshed to 75, the value pairAutomatic gives
    // focus while autofocus is on.
    autofocus->setChecked(true);
    EXPECT_FALSE(focus->isEnabled());
    EXPECT_EQ(focus->value(), 75) << "the camera's own focus, read again";
}

}  // namespace
}  // namespace quintarn
