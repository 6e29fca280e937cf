// The face's captions are set in Arial 9 pt bold. Linux has no Arial: fontconfig must resolve it
// to its metric clone, or the captions take other widths than the skin was drawn for (and a
// missing font draws empty boxes without any warning).

#include "WindowTestRig.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

TEST(LabelFont, ArialResolvesToLiberationSansBoldNinePoints)
{
    WindowTestRig rig;
    rig.open();
    for (const char* name : {"Label1", "Label2", "Label4", "Label5", "Label7"}) {
        const QFont font = rig.label(name)->font();
        const QFontInfo resolved(font);
        EXPECT_EQ(font.family(), "Arial") << name;
        EXPECT_EQ(resolved.family(), "Liberation Sans") << name;
        EXPECT_TRUE(resolved.bold()) << name;
        EXPECT_EQ(resolved.pointSize(), 9) << name;
    }
    EXPECT_TRUE(QFontDatabase::families().contains("Liberation Sans"));
}

TEST(LabelFont, TheLongestStatusFitsItsLabel)
{
    WindowTestRig rig;
    rig.open();
    QLabel* status = rig.label("Label2");
    const QFontMetrics metrics(status->font());
    // Real glyphs, not boxes: a bold "W" is wider than a bold "i".
    EXPECT_GT(metrics.horizontalAdvance("W"), metrics.horizontalAdvance("i"));
    EXPECT_LE(metrics.horizontalAdvance("Timer Stopped"), status->width());
    EXPECT_LE(metrics.horizontalAdvance("Working..."), status->width());
    EXPECT_LE(metrics.horizontalAdvance("250"), rig.label("Label1")->width());
    EXPECT_LE(metrics.horizontalAdvance(" Mins"), rig.label("Label5")->width());
}

}  // namespace
}  // namespace quintarn::testing
