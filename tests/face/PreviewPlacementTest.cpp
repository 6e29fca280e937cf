// Where the live picture shows: the capture control's area in the field, and a picture in the area.

#include "face/PreviewPlacement.h"

#include "face/MainWindowControls.h"

#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// The field is 640 x 480 at 149, 110, as the first two rows show: (640 - 320) / 2 = 160 and 149 +
// 160 = 309.
TEST(PreviewPlacement, TheAreaStaysInsideTheFieldCentredWithAutoCenterAndScaledDownWhenLarger)
{
    struct Case {
        PixelSize control;
        bool centred;
        PixelRect area;  // on the window
    };
    // 1920 x 1080 shrinks by a third to 640 x 360, and centring adds (480 - 360) / 2 = 60 to the
    // top, giving 170. 321 x 241 leaves 319 and 239 spare pixels, and the odd half is dropped,
    // giving 308 and 229. A negative width becomes 0.
    const Case cases[] = {
        {{320, 240}, true, {309, 230, 320, 240}},   {{320, 240}, false, {149, 110, 320, 240}},
        {{640, 480}, true, {149, 110, 640, 480}},   {{640, 240}, true, {149, 230, 640, 240}},
        {{1920, 1080}, true, {149, 170, 640, 360}}, {{1920, 1080}, false, {149, 110, 640, 360}},
        {{480, 960}, true, {349, 110, 240, 480}},   {{8192, 1}, true, {149, 349, 640, 1}},
        {{321, 241}, true, {308, 229, 321, 241}},   {{0, 0}, true, {469, 350, 0, 0}},
        {{-5, 100}, false, {149, 110, 0, 100}},     {{0, 960}, true, {149, 110, 640, 480}},
    };
    const PixelRect field = MainWindowControls::kPictureField;
    for (const Case& c : cases) {
        const PixelRect area = PreviewPlacement::areaInField(c.control, field, c.centred);
        EXPECT_EQ(area, c.area) << c.control.width << "x" << c.control.height << " centred " << c.centred;
        // An area of zero width is exempt from the containment check.
        EXPECT_TRUE(area.width == 0 || field.contains(area));
    }
}

TEST(PreviewPlacement, APictureIsDrawnByTheStretchAndCentreSettings)
{
    struct Case {
        PixelSize picture;
        PixelSize area;
        PreviewDrawing drawing;
        PixelRect target;
        bool scaled;
    };
    // Stretch fills the whole area whatever the aspect, and a picture that already has the area's
    // size counts as unscaled.
    const Case cases[] = {
        // A 20 x 10 picture in a 100 x 50 area.
        {{20, 10}, {100, 50}, {false, true}, {40, 20, 20, 10}, false},
        {{20, 10}, {100, 50}, {false, false}, {0, 0, 20, 10}, false},
        {{20, 10}, {100, 50}, {true, false}, {0, 0, 100, 50}, true},
        {{20, 10}, {100, 50}, {true, true}, {0, 0, 100, 50}, true},
        {{100, 50}, {100, 50}, {true, true}, {0, 0, 100, 50}, false},
        // Shown whole, its aspect kept: 1920 x 1080 in 640 x 480 becomes 640 x 360.
        {{1920, 1080}, {640, 480}, {false, true}, {0, 60, 640, 360}, true},
        {{1920, 1080}, {640, 480}, {false, false}, {0, 0, 640, 360}, true},
        // Odd spare pixels: the picture's middle pixel on the area's.
        {{20, 10}, {101, 51}, {false, true}, {41, 21, 20, 10}, false},
        {{21, 11}, {100, 50}, {false, true}, {39, 19, 21, 11}, false},
    };
    // The target rectangle is relative to the area's top left corner, not the window's.
    for (const Case& c : cases) {
        const PreviewPlacement::PictureTarget target =
            PreviewPlacement::pictureInArea(c.picture, c.area, c.drawing);
        // Centring splits the spare pixels: 81 spare in 101 puts 41 on the left, while 79 spare in
        // 100 puts 39.
        EXPECT_EQ(target.rect, c.target)
            << c.picture.width << "x" << c.picture.height << " in " << c.area.width << "x" << c.area.height
            << " stretch " << c.drawing.stretch;
        EXPECT_EQ(target.scaled, c.scaled) << c.picture.width << "x" << c.picture.height;
    }
}

}  // namespace
}  // namespace quintarn::testing
