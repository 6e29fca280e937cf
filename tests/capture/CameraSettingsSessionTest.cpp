// Camera Settings' behaviour without a toolkit: the editors each control gets, changes applied
// live and read again, refusals, typed numbers, Defaults and Cancel.

#include "capture/CameraSettingsSession.h"

#include "support/MemoryControlSet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using testing::MemoryControlSet;
using Editor = ControlEditorState::Editor;

// The session is only read from here; editors()[i] is compared with expected[i], so the order in
// which the session keeps the five controls is part of what is tested.
TEST(CameraSettingsSession, OpensWithAnEditorForEveryControlAndChangesNothing)
{
    MemoryControlSet controls;
    const CameraSettingsSession session(controls);
    ASSERT_EQ(session.editors().size(), 5u);
    struct Expected {
        std::uint32_t id;
        Editor editor;
        bool enabled;
    };
    // Exposure opens disabled while automatic exposure is on (Aperture Priority, index 1 below);
    // the next test shows it enabled once Manual is chosen.
    const std::vector<Expected> expected{{MemoryControlSet::kBrightness, Editor::SliderAndNumber, true},
                                         {MemoryControlSet::kAutoExposure, Editor::List, true},
                                         {MemoryControlSet::kExposure, Editor::SliderAndNumber, false},
                                         {MemoryControlSet::kBacklight, Editor::CheckBox, true},
                                         {MemoryControlSet::kReset, Editor::PushButton, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ControlEditorState& editor = session.editors()[i];
        EXPECT_EQ(editor.id, expected[i].id) << i;
        EXPECT_EQ(editor.editor, expected[i].editor) << editor.name;
        EXPECT_EQ(editor.enabled, expected[i].enabled) << editor.name;
        // listChanged is true for every editor straight after opening, even those without a list,
        // so a view fills each of them once.
        EXPECT_TRUE(editor.listChanged) << "every list is filled on opening: " << editor.name;
    }
    const ControlEditorState& brightness = *session.editorOf(MemoryControlSet::kBrightness);
    EXPECT_EQ(brightness.minimum, 0);
    EXPECT_EQ(brightness.maximum, 255);
    EXPECT_EQ(brightness.value, 128);
    // The hint pairs the range with the default; here the default, 128, is also the opening value.
    EXPECT_EQ(brightness.rangeHint, "0 to 255, default 128");
    const ControlEditorState& autoExposure = *session.editorOf(MemoryControlSet::kAutoExposure);
    EXPECT_EQ(autoExposure.listLabels, (std::vector<std::string>{"Manual", "Aperture Priority"}));
    EXPECT_EQ(autoExposure.listIndex, 1);
    // An unknown id gives nullptr, so callers must check before dereferencing.
    EXPECT_EQ(session.editorOf(99), nullptr);
    // applied records each write to the device; opening must make none.
    EXPECT_TRUE(controls.applied.empty());
}

TEST(CameraSettingsSession, ChangesApplyAtOnceAndEveryControlIsReadAgain)
{
    MemoryControlSet controls;
    CameraSettingsSession session(controls);
    // apply writes to the device at once, and the session then reads the controls back, which is
    // why the editor shows 150.
    session.apply(MemoryControlSet::kBrightness, 150);
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 150);
    EXPECT_EQ(session.editorOf(MemoryControlSet::kBrightness)->value, 150);
    // A menu whose items are unchanged by the re-read keeps listChanged false, so a view need not
    // rebuild it.
    EXPECT_FALSE(session.editorOf(MemoryControlSet::kAutoExposure)->listChanged) << "the same menu";

    session.apply(MemoryControlSet::kBrightness, 230);  // refused by the device
    // A refusal gives an error text naming the control, the device path and the system's error,
    // and the editor shows what the device reports rather than the requested 230.
    EXPECT_EQ(session.errorText(), "Cannot set Brightness of /dev/video0: Numerical result out of range");
    EXPECT_EQ(session.editorOf(MemoryControlSet::kBrightness)->value, 150) << "the device's value again";

    // chooseListEntry takes an index into listLabels, not a menu value: index 0 is Manual.
    session.chooseListEntry(MemoryControlSet::kAutoExposure, 0);
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kManual);
    EXPECT_TRUE(session.editorOf(MemoryControlSet::kExposure)->enabled) << "manual exposure: adjustable";
    EXPECT_TRUE(session.errorText().empty()) << "a value taken clears the refusal";
    // An index past the end of the labels leaves the device's value as it was.
    session.chooseListEntry(MemoryControlSet::kAutoExposure, 2);  // no such entry
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kManual);

    session.setTicked(MemoryControlSet::kBacklight, true);
    EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 1);
    EXPECT_TRUE(session.editorOf(MemoryControlSet::kBacklight)->ticked);
    session.press(MemoryControlSet::kReset);
    // Pressing a push button writes 1 to it; applied.back() shows it was the latest write.
    EXPECT_EQ(controls.applied.back(), (std::pair<std::uint32_t, std::int32_t>{MemoryControlSet::kReset, 1}));
}

TEST(CameraSettingsSession, OnlyAWholeNumberWithinTheRangeIsAppliedAsTyped)
{
    struct Case {
        const char* typed;
        bool applied;
        std::int32_t value;  // of the exposure time afterwards (250 before)
    };
    // Each case starts afresh in Manual mode with exposure at 250. Surrounding spaces, a plus sign
    // and the maximum 2047 are accepted; empty text, a lone sign, trailing letters, decimals,
    // 2048, 2, negatives and a number too big for 32 bits are refused and write nothing.
    const Case cases[] = {{"500", true, 500},   {" 600 ", true, 600}, {"+7", true, 7},
                          {"2047", true, 2047}, {"", false, 250},     {"-", false, 250},
                          {"12a", false, 250},  {"1.5", false, 250},  {"2048", false, 250},
                          {"2", false, 250},    {"-5", false, 250},   {"99999999999", false, 250}};
    for (const Case& c : cases) {
        MemoryControlSet controls;
        controls.setValue(MemoryControlSet::kAutoExposure, MemoryControlSet::kManual);
        CameraSettingsSession session(controls);
        EXPECT_EQ(session.typeNumber(MemoryControlSet::kExposure, c.typed), c.applied)
            << '"' << c.typed << '"';
        EXPECT_EQ(controls.value(MemoryControlSet::kExposure), c.value) << '"' << c.typed << '"';
    }
}

TEST(CameraSettingsSession, DefaultsPutBackOnlyWhatMayChangeAndCancelPutsBackTheOpenedValues)
{
    MemoryControlSet controls;
    controls.setValue(MemoryControlSet::kBrightness, 10);
    controls.setValue(MemoryControlSet::kAutoExposure, MemoryControlSet::kManual);
    controls.setValue(MemoryControlSet::kExposure, 900);
    // The opened values are 10, Manual and 900; clearing applied lets the loop below see only what
    // restoreDefaults writes.
    controls.applied.clear();
    CameraSettingsSession session(controls);

    // Automatic exposure comes back first and takes the exposure time over: that one is left to it,
    // not refused.
    session.restoreDefaults();
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128);
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kAperturePriority);
    EXPECT_TRUE(session.errorText().empty()) << session.errorText();
    EXPECT_FALSE(session.editorOf(MemoryControlSet::kExposure)->enabled);
    // The reset button is never pressed, and exposure is skipped because it was already disabled
    // once automatic exposure had come back.
    for (const auto& [id, value] : controls.applied) {
        EXPECT_NE(id, MemoryControlSet::kReset) << "a button is no value";
        EXPECT_NE(id, MemoryControlSet::kExposure) << "inactive by then";
    }

    session.restoreOpened();
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 10);
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), MemoryControlSet::kManual);
    // restoreOpened must write Manual before the exposure time, otherwise exposure would still be
    // inactive when 900 is written.
    EXPECT_EQ(controls.value(MemoryControlSet::kExposure), 900) << "written after its automatic control";
}

// A capture card whose second control's menu follows the first: the standards of the chosen input.
class InputStandards final : public DeviceControlSet {
public:
    // The Standard menu is built again on each call from input_: Composite offers PAL and NTSC,
    // HDMI offers 720p and 1080p with values 0 and 2.
    std::vector<DeviceControl> controls() override
    {
        DeviceControl input{1, "Input", DeviceControl::Kind::Menu,      0, 1, 1,
                            0, input_,  {{0, "Composite"}, {1, "HDMI"}}};
        DeviceControl standard{2, "Standard", DeviceControl::Kind::Menu, 0, 2, 1, 0, 0, {}};
        standard.menuItems = input_ == 0 ? decltype(standard.menuItems){{0, "PAL"}, {1, "NTSC"}}
                                         : decltype(standard.menuItems){{0, "720p"}, {2, "1080p"}};
        return {input, standard};
    }
    // Only the input keeps what is written; writes to the standard are dropped.
    void setValue(std::uint32_t id, std::int32_t value) override
    {
        if (id == 1) {
            input_ = value;
        }
    }

private:
    std::int32_t input_ = 0;
};

TEST(CameraSettingsSession, AListThatAnotherControlChangesIsFilledAgain)
{
    InputStandards card;
    CameraSettingsSession session(card);
    // Choosing the entry already selected leaves the Standard list as it was; switching to HDMI
    // swaps its labels and sets listChanged.
    session.chooseListEntry(1, 0);
    EXPECT_FALSE(session.editorOf(2)->listChanged);
    session.chooseListEntry(1, 1);
    EXPECT_TRUE(session.editorOf(2)->listChanged);
    EXPECT_EQ(session.editorOf(2)->listLabels, (std::vector<std::string>{"720p", "1080p"}));
}

}  // namespace
}  // namespace quintarn
