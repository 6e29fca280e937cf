// Camera Settings over a camera's DirectShow interfaces (fakes of IAMVideoProcAmp and
// IAMCameraControl): what the dialog is offered, what a change does, and Cancel's order.
#include "capture/mf/AmCameraControls.h"

#include "FakeAmProperties.h"
#include "capture/CaptureError.h"
#include "capture/ControlRestoreOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using testing::FakeAmCameraControl;
using testing::FakeVideoProcAmp;

// The flag values DirectShow gives a property: kAuto means the camera sets it itself, kManual
// means it takes the value it is given; a property may support both at once.
constexpr LONG kAuto = VideoProcAmp_Flags_Auto;
constexpr LONG kManual = VideoProcAmp_Flags_Manual;

// Ids as AmCameraControls gives them.
constexpr std::uint32_t kBrightness = 0x1000 + 2 * VideoProcAmp_Brightness;
// Each VideoProcAmp property p gets the id 0x1000 + 2p, and each IAMCameraControl property gets
// 0x2000 + 2p. Its automatic partner takes the odd id just above, so one property's partner never
// lands on another property's id.
constexpr std::uint32_t kWhiteBalance = 0x1000 + 2 * VideoProcAmp_WhiteBalance;
constexpr std::uint32_t kWhiteBalanceAutomatic = kWhiteBalance + 1;
constexpr std::uint32_t kBacklight = 0x1000 + 2 * VideoProcAmp_BacklightCompensation;
constexpr std::uint32_t kFocus = 0x2000 + 2 * CameraControl_Focus;
constexpr std::uint32_t kFocusAutomatic = kFocus + 1;

// A webcam as opened: manual white balance and focus, which it can also set by itself.
struct Webcam {
    Webcam()
    {
        // The fields run minimum, maximum, step, default, the flags it supports, its value, and
        // the flags it has now. Brightness here is -64 to 64 in steps of 1, defaults to 0, and
        // stands at 10, manual only.
        videoProcAmp->properties[VideoProcAmp_Brightness] = {-64, 64, 1, 0, kManual, 10, kManual};
        videoProcAmp->properties[VideoProcAmp_WhiteBalance] = {2800, 6500,   10, 4600, kAuto | kManual,
                                                               3200, kManual};
        videoProcAmp->properties[VideoProcAmp_BacklightCompensation] = {0, 1, 1, 1, kManual, 0, kManual};
        cameraControl->properties[CameraControl_Focus] = {0, 250, 5, 0, kAuto | kManual, 30, kManual};
    }
    // Both fakes are shared rather than copied, so a change made through the returned controls
    // shows in videoProcAmp's and cameraControl's properties. A change made to the fakes also
    // shows in the next call.
    AmCameraControls controls()
    {
        return AmCameraControls(ComPtr<IAMVideoProcAmp>::share(videoProcAmp.get()),
                                ComPtr<IAMCameraControl>::share(cameraControl.get()), "HD Webcam");
    }
    ComPtr<FakeVideoProcAmp> videoProcAmp = FakeVideoProcAmp::create();
    ComPtr<FakeAmCameraControl> cameraControl = FakeAmCameraControl::create();
};

// Returns a pointer into `controls`, which is valid only while that vector lives, or nullptr when
// no control has `id`.
const DeviceControl* find(const std::vector<DeviceControl>& controls, std::uint32_t id)
{
    for (const DeviceControl& control : controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

TEST(AmCameraControls, OffersEachPropertyWithItsRangeAndAnAutomaticPartnerWhereItHasOne)
{
    Webcam webcam;
    const auto listed = webcam.controls().controls();
    std::vector<std::string> names;
    for (const DeviceControl& control : listed) {
        names.push_back(control.name);
    }
    // A property that can also be automatic is listed after its "Automatic" partner. Brightness
    // supports only kManual, so it has no partner and its automaticId is 0.
    EXPECT_EQ(names, (std::vector<std::string>{"Brightness", "White Balance, Automatic", "White Balance",
                                               "Backlight Compensation", "Focus, Automatic", "Focus"}));
    const DeviceControl* brightness = find(listed, kBrightness);
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->kind, DeviceControl::Kind::Integer);
    EXPECT_EQ(brightness->minimum, -64);
    EXPECT_EQ(brightness->maximum, 64);
    EXPECT_EQ(brightness->defaultValue, 0);
    EXPECT_EQ(brightness->value, 10);
    EXPECT_EQ(brightness->automaticId, 0u);
    EXPECT_EQ(find(listed, kBacklight)->kind, DeviceControl::Kind::Boolean)
        << "a range of 0 to 1 is a switch";
    const DeviceControl* whiteBalance = find(listed, kWhiteBalance);
    EXPECT_EQ(whiteBalance->step, 10);
    EXPECT_EQ(whiteBalance->automaticId, kWhiteBalanceAutomatic);
    EXPECT_FALSE(whiteBalance->inactive);
    EXPECT_EQ(find(listed, kWhiteBalanceAutomatic)->value, 0);
    EXPECT_EQ(find(listed, kWhiteBalanceAutomatic)->kind, DeviceControl::Kind::Boolean);

    // The flags it has now become automatic only, so the manual control is greyed out and its
    // partner reads 1.
    webcam.videoProcAmp->properties[VideoProcAmp_WhiteBalance].flags = kAuto;
    const auto automatic = webcam.controls().controls();
    EXPECT_TRUE(find(automatic, kWhiteBalance)->inactive) << "the camera sets it now";
    EXPECT_EQ(find(automatic, kWhiteBalanceAutomatic)->value, 1);
}

TEST(AmCameraControls, ChangesGoToTheCameraAndAManualValueWaitsForManualMode)
{
    Webcam webcam;
    AmCameraControls controls = webcam.controls();
    controls.setValue(kBrightness, -20);
    EXPECT_EQ(webcam.videoProcAmp->properties[VideoProcAmp_Brightness].value, -20);

    // Switching focus to automatic changes only the flags; the value stays 30. From then on a
    // manual value is refused until the partner goes back to 0.
    controls.setValue(kFocusAutomatic, 1);
    EXPECT_EQ(webcam.cameraControl->properties[CameraControl_Focus].flags, kAuto);
    EXPECT_EQ(webcam.cameraControl->properties[CameraControl_Focus].value, 30) << "the value stays";
    try {
        controls.setValue(kFocus, 100);
        ADD_FAILURE() << "a manual focus while autofocus is on must be refused";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot set Focus of HD Webcam: it is set automatically now");
    }
    EXPECT_EQ(webcam.cameraControl->properties[CameraControl_Focus].flags, kAuto) << "autofocus stays on";

    try {
        controls.setValue(kBrightness, 500);
        ADD_FAILURE() << "a value outside the range must be refused";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description().rfind("Cannot set Brightness of HD Webcam: ", 0), 0u)
            << error.description();
    }
    // 0x3000 is outside both id ranges.
    EXPECT_THROW(controls.setValue(0x3000, 1), CaptureError) << "no such control";
}

TEST(AmCameraControls, CancelInRestoreOrderPutsManualValuesBackAfterTheirAutomaticControls)
{
    // What Camera Settings' Cancel does: the values as opened, in ControlRestoreOrder, failures
    // skipped.
    Webcam webcam;
    AmCameraControls controls = webcam.controls();
    const auto opened = controls.controls();
    controls.setValue(kWhiteBalance, 6000);
    controls.setValue(kFocus, 200);
    controls.setValue(kWhiteBalanceAutomatic, 1);
    controls.setValue(kFocusAutomatic, 1);
    controls.setValue(kBrightness, 40);
    // Restoring the values as opened only works if each automatic partner goes back to 0 first.
    // Otherwise the manual white balance and focus values would be refused, since automatic is
    // still on, and the check below would fail.
    for (const DeviceControl& control : ControlRestoreOrder::of(opened)) {
        try {
            controls.setValue(control.id, control.value);
        } catch (const CaptureError&) {
        }
    }
    EXPECT_EQ(controls.controls().size(), opened.size());
    for (const DeviceControl& control : controls.controls()) {
        EXPECT_EQ(control.value, find(opened, control.id)->value) << control.name;
    }
}

TEST(AmCameraControls, ASourceWithoutEitherInterfaceHasNoControls)
{
    // With neither interface there is nothing to ask, so nothing is offered.
    AmCameraControls none(nullptr, nullptr, "Capture Card");
    EXPECT_TRUE(none.controls().empty());
}

}  // namespace
}  // namespace quintarn
