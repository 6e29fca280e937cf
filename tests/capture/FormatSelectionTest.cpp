// The Video Format dialog's lists without a toolkit: their order, labels and the choices kept.

#include "capture/FormatSelection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using Labels = std::vector<std::string>;

TEST(FormatSelection, LabelsReadAsWords)
{
    struct Case {
        std::string pixelFormat;
        std::string label;
    };
    // MJPG, YUY2, NV12 and I420 get a description followed by their code in brackets, BGR gets a
    // description alone, and BGRx comes back as the bare code.
    for (const Case& c : {Case{"MJPG", "Motion-JPEG (MJPG)"}, Case{"YUY2", "YUYV 4:2:2 (YUY2)"},
                          Case{"NV12", "YUV 4:2:0 (NV12)"}, Case{"I420", "YUV 4:2:0 (I420)"},
                          Case{"BGR", "24-bit BGR"}, Case{"BGRx", "BGRx"}}) {
        EXPECT_EQ(FormatSelection::describePixelFormat(c.pixelFormat), c.label);
    }
    struct Rate {
        int numerator;
        int denominator;
        std::string label;
    };
    // Whole rates print without decimals after dividing out (60/2 reads as 30); other rates keep
    // two decimals, so 2997/1000 = 2.997 prints as 3.00 and not 3; a rate of one takes the
    // singular, and a zero numerator means no fixed rate.
    for (const Rate& r : {Rate{30, 1, "30 frames a second"}, Rate{60, 2, "30 frames a second"},
                          Rate{30000, 1001, "29.97 frames a second"}, Rate{15, 2, "7.50 frames a second"},
                          Rate{2997, 1000, "3.00 frames a second"}, Rate{1, 1, "1 frame a second"},
                          Rate{2, 2, "1 frame a second"}, Rate{2, 1, "2 frames a second"},
                          Rate{0, 1, "as the device likes"}}) {
        EXPECT_EQ(FormatSelection::describeRate(r.numerator, r.denominator), r.label)
            << r.numerator << "/" << r.denominator;
    }
    EXPECT_EQ(FormatSelection::describeSize(1280, 720), "1280 x 720");
}

TEST(FormatSelection, OffersTheSizesAndRatesOfEachChoiceKeepingThoseItAlsoOffers)
{
    // Sizes are listed in the order they first appear for the chosen pixel format, and rates in
    // offer order for the chosen size: YUY2 at 640 x 480 offers 30 and then 15, so the current
    // format sits at size 1, rate 1.
    const std::vector<VideoFormat> offered{{"YUY2", 1280, 720, 10, 1}, {"YUY2", 640, 480, 30, 1},
                                           {"YUY2", 640, 480, 15, 1},  {"MJPG", 1920, 1080, 30, 1},
                                           {"MJPG", 640, 480, 30, 1},  {"MJPG", 640, 480, 30000, 1001}};
    FormatSelection selection(offered, {"YUY2", 640, 480, 15, 1});
    EXPECT_EQ(selection.pixelFormatLabels(), (Labels{"YUYV 4:2:2 (YUY2)", "Motion-JPEG (MJPG)"}));
    EXPECT_EQ(selection.pixelFormatCodes(), (Labels{"YUY2", "MJPG"}));
    EXPECT_EQ(selection.sizeLabels(), (Labels{"1280 x 720", "640 x 480"}));
    EXPECT_EQ(selection.rateLabels(), (Labels{"30 frames a second", "15 frames a second"}));
    EXPECT_EQ(selection.chosen(), (VideoFormat{"YUY2", 640, 480, 15, 1})) << "opens on the current format";

    // Motion-JPEG offers 640 x 480 too, but not 15 frames a second: its first rate there.
    selection.choosePixelFormat(1);
    EXPECT_EQ(selection.sizeIndex(), 1);
    EXPECT_EQ(selection.rateLabels(), (Labels{"30 frames a second", "29.97 frames a second"}));
    EXPECT_EQ(selection.chosen(), (VideoFormat{"MJPG", 640, 480, 30, 1}));
    selection.chooseRate(1);
    EXPECT_EQ(selection.chosen(), (VideoFormat{"MJPG", 640, 480, 30000, 1001}));
    selection.chooseSize(0);
    EXPECT_EQ(selection.chosen(), (VideoFormat{"MJPG", 1920, 1080, 30, 1}));

    // Back to YUY2: no 1920 x 1080 there, so its first size and that size's only rate.
    selection.choosePixelFormat(0);
    EXPECT_EQ(selection.chosen(), (VideoFormat{"YUY2", 1280, 720, 10, 1}));
    selection.chooseSize(5);  // no such entry
    selection.chooseRate(-1);
    // Neither out-of-range index changes anything: the choice stays YUY2 1280 x 720 at 10/1.
    EXPECT_EQ(selection.chosen(), (VideoFormat{"YUY2", 1280, 720, 10, 1}));
}

TEST(FormatSelection, ACurrentFormatNotOfferedOpensOnTheFirstAndNothingOfferedChoosesNothing)
{
    // YUY2 is not among the NV12 entries, so the selection opens on the first offered entry, 320 x
    // 240 at 30/1.
    FormatSelection elsewhere({{"NV12", 320, 240, 30, 1}, {"NV12", 160, 120, 30, 1}},
                              {"YUY2", 640, 480, 30, 1});
    EXPECT_EQ(elsewhere.chosen(), (VideoFormat{"NV12", 320, 240, 30, 1}));
    EXPECT_TRUE(elsewhere.hasChoices());

    // With nothing offered, all three indices read -1 and the size list is empty, which hasChoices
    // reports as false.
    FormatSelection none({}, {"YUY2", 640, 480, 30, 1});
    EXPECT_FALSE(none.hasChoices());
    EXPECT_EQ(none.pixelFormatIndex(), -1);
    EXPECT_EQ(none.sizeIndex(), -1);
    EXPECT_EQ(none.rateIndex(), -1);
    EXPECT_TRUE(none.sizeLabels().empty());
}

}  // namespace
}  // namespace quintarn
