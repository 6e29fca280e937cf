// The capture control's area: frames from a streaming thread, drawing by the control's settings,
// and the area's size following the control.

#include "window/qt/PreviewArea.h"

#include "ArtPictures.h"
#include "WindowTestRig.h"

#include <QImage>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace quintarn::testing {
namespace {

std::shared_ptr<PreviewImage> solidImage(int width, int height, std::uint8_t blue, std::uint8_t green,
                                         std::uint8_t red)
{
    auto image = std::make_shared<PreviewImage>();
    image->width = width;
    image->height = height;
    image->strideBytes = width * 4;
    image->pixels.resize(static_cast<std::size_t>(image->strideBytes) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
        image->pixels[i] = blue;
        image->pixels[i + 1] = green;
        image->pixels[i + 2] = red;
        image->pixels[i + 3] = 0xFF;
    }
    return image;
}

QImage grab(PreviewArea& area)
{
    QImage shot(area.size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    area.render(&shot);
    return shot;
}

TEST(PreviewArea, ShowsTheNewestOfFramesFromAStreamingThread)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    PreviewArea& area = window.previewArea();
    ASSERT_EQ(rig.control.previewSink(), &area);

    constexpr int kFrames = 300;
    std::shared_ptr<PreviewImage> last;
    std::thread streaming([&] {
        for (int i = 0; i < kFrames; ++i) {
            auto frame = solidImage(64, 48, 0, 0, static_cast<std::uint8_t>(i % 200));
            if (i == kFrames - 1) {
                last = frame;
            }
            rig.control.previewSink()->presentFrame(frame);
        }
    });
    streaming.join();
    rig.processEvents();
    EXPECT_EQ(area.shownImage(), last);
}

TEST(PreviewArea, MalformedFramesAreNotShown)
{
    WindowTestRig rig;
    PreviewArea& area = rig.open().previewArea();
    auto shortBuffer = solidImage(64, 48, 0, 0, 255);
    shortBuffer->pixels.resize(100);
    area.presentFrame(shortBuffer);
    auto narrowStride = solidImage(64, 48, 0, 0, 255);
    narrowStride->strideBytes = 10;
    area.presentFrame(narrowStride);
    area.presentFrame(nullptr);
    rig.processEvents();
    EXPECT_EQ(area.shownImage(), nullptr);
}

TEST(PreviewArea, APaintShowsTheNewestFrameBeforeItsHandOverRuns)
{
    WindowTestRig rig;
    PreviewArea& area = rig.open().previewArea();
    // Rows lent by their owner (as the capture control lends a mapped buffer), not copied.
    auto owned = solidImage(64, 48, 0, 255, 0);
    auto lent = std::make_shared<PreviewImage>();
    lent->width = owned->width;
    lent->height = owned->height;
    lent->strideBytes = owned->strideBytes;
    lent->lentPixels = owned->pixels;
    lent->lender = owned;
    area.presentFrame(lent);
    // No event processed yet: the hand-over is still queued, and a paint takes the frame itself.
    const QImage shot = grab(area);
    EXPECT_EQ(area.shownImage(), lent);
    EXPECT_EQ(QColor(shot.pixel(area.width() / 2, area.height() / 2)), QColor(0, 255, 0));
    rig.processEvents();
    EXPECT_EQ(area.shownImage(), lent);
}

TEST(PreviewArea, WhileTheControlHoldsTheWindowsThreadEachNewFrameIsPaintedAtOnce)
{
    // A save waiting for a camera's exposure holds the window's thread: the control asks the area
    // to draw, and no event runs in between, so the hand-overs stay queued.
    WindowTestRig rig;
    PreviewArea& area = rig.open().previewArea();
    rig.processEvents();
    const int paintsBefore = area.picturePaintCount();
    for (int frame = 1; frame <= 3; ++frame) {
        auto image = solidImage(64, 48, 0, 0, static_cast<std::uint8_t>(60 * frame));
        area.presentFrame(image);
        area.drawNewestNow();
        EXPECT_EQ(area.shownImage(), image) << "frame " << frame;
        EXPECT_EQ(area.picturePaintCount(), paintsBefore + frame) << "frame " << frame;
    }
    area.drawNewestNow();
    EXPECT_EQ(area.picturePaintCount(), paintsBefore + 3) << "no new frame, no paint";
}

TEST(PreviewArea, DrawsByStretchAndCentreSettings)
{
    struct Case {
        bool stretch;
        bool centre;
        QPoint red;    // a pixel of the area that shows the picture
        QPoint black;  // one that does not
    };
    // A 20 x 10 red picture in a 100 x 50 area.
    const Case cases[] = {{false, true, {50, 25}, {5, 5}},
                          {false, false, {5, 5}, {50, 25}},
                          {true, false, {95, 45}, {-1, -1}},
                          {true, true, {2, 2}, {-1, -1}}};
    for (const Case& c : cases) {
        WindowTestRig rig;
        rig.control.setStretchPreview(c.stretch);
        rig.control.setAutoCenter(c.centre);
        rig.control.setWidth(100);
        rig.control.setHeight(50);
        PreviewArea& area = rig.open().previewArea();
        EXPECT_EQ(area.size(), QSize(100, 50));
        area.presentFrame(solidImage(20, 10, 0, 0, 255));
        rig.processEvents();
        const QImage shot = grab(area);
        EXPECT_EQ(QColor(shot.pixel(c.red)), QColor(255, 0, 0)) << c.stretch << c.centre;
        if (c.black.x() >= 0) {
            EXPECT_EQ(QColor(shot.pixel(c.black)), QColor(0, 0, 0)) << c.stretch << c.centre;
        }
    }
}

TEST(PreviewArea, TakesTheControlsSizeWhenTheControlSaysItChanged)
{
    WindowTestRig rig;
    rig.control.setAutoCenter(false);
    rig.control.setWidth(160);
    rig.control.setHeight(120);
    frmCapTest& window = rig.open();
    EXPECT_EQ(window.previewArea().geometry(), QRect(149, 110, 160, 120));
    // AutoSize: the video turned out 640 x 480, and the control says so.
    rig.control.setWidth(640);
    rig.control.setHeight(480);
    rig.control.previewSink()->previewAreaChanged();
    EXPECT_EQ(window.previewArea().geometry(), QRect(149, 110, 640, 480));
}

TEST(PreviewArea, StaysInsideTheFieldCentredWithAutoCenterAndScaledDownWhenLarger)
{
    struct Case {
        QSize control;
        bool centre;
        QRect area;  // on the window
    };
    const Case cases[] = {
        {{320, 240}, true, {309, 230, 320, 240}},   {{320, 240}, false, {149, 110, 320, 240}},
        {{640, 480}, true, {149, 110, 640, 480}},   {{640, 240}, true, {149, 230, 640, 240}},
        {{1920, 1080}, true, {149, 170, 640, 360}}, {{1920, 1080}, false, {149, 110, 640, 360}},
        {{480, 960}, true, {349, 110, 240, 480}},   {{8192, 1}, true, {149, 349, 640, 1}},
    };
    for (const Case& c : cases) {
        WindowTestRig rig;
        rig.control.setAutoCenter(c.centre);
        rig.control.setWidth(c.control.width());
        rig.control.setHeight(c.control.height());
        EXPECT_EQ(rig.open().previewArea().geometry(), c.area)
            << c.control.width() << "x" << c.control.height() << " centred " << c.centre;
        EXPECT_TRUE(frmCapTest::kPictureField.contains(c.area));
    }
}

TEST(PreviewArea, APictureLargerThanTheAreaIsShownWholeWithItsAspectKept)
{
    // Drawn pixel for pixel (no stretch): a 1920 x 1080 picture in the 640 x 480 area becomes
    // 640 x 360, in the middle with AutoCenter.
    WindowTestRig rig;
    rig.control.setStretchPreview(false);
    PreviewArea& area = rig.open().previewArea();
    ASSERT_EQ(area.size(), QSize(640, 480));
    auto picture = solidImage(1920, 1080, 0, 0, 255);
    // A green last column and row: they must show at the picture's edges, not be cut off.
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            if (x >= 1917 || y >= 1077) {
                auto* pixel = &picture->pixels[static_cast<std::size_t>(y * picture->strideBytes + x * 4)];
                pixel[0] = 0;
                pixel[1] = 255;
                pixel[2] = 0;
            }
        }
    }
    area.presentFrame(picture);
    rig.processEvents();
    const QImage shot = grab(area);
    EXPECT_EQ(QColor(shot.pixel(320, 240)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(639, 240)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(320, 419)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(320, 59)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(320, 420)), QColor(0, 0, 0));
}

TEST(PreviewArea, TheFieldShowsItsPlaceholderOnlyUntilAPictureShows)
{
    WindowTestRig rig;
    rig.control.setAutoCenter(false);
    rig.control.setWidth(320);
    rig.control.setHeight(240);
    frmCapTest& window = rig.open();
    PreviewArea& area = window.previewArea();
    const QImage skin = art::loadPicture(art::Picture::Skin).convertToFormat(QImage::Format_RGB32);
    const QRect field = frmCapTest::kPictureField;
    // The field's pixels that are not its plain colour: the "No picture" text, about the middle.
    const auto placeholderPixels = [&](const QImage& face) {
        int count = 0;
        for (int y = field.top(); y <= field.bottom(); ++y) {
            for (int x = field.left(); x <= field.right(); ++x) {
                count += face.pixel(x, y) != art::kFieldColour ? 1 : 0;
            }
        }
        return count;
    };
    // Before the first picture the area paints nothing: the window shows the field as drawn.
    EXPECT_EQ(area.picturePaintCount(), 0);
    const QImage before = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(before.copy(field), skin.copy(field));
    EXPECT_GT(placeholderPixels(before), 50);

    // A picture at the field's top-left: the text beside and under it is gone, the field plain.
    area.presentFrame(solidImage(320, 240, 0, 0, 255));
    rig.processEvents();
    const QImage after = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(placeholderPixels(after), 320 * 240);
    EXPECT_EQ(QColor(after.pixel(field.topLeft() + QPoint(10, 10))), QColor(255, 0, 0));
    // Outside the field the face is the skin's: the title band and the stage around the field.
    for (const QRect& outside : {QRect(0, 0, 800, 105), QRect(794, 100, 6, 500), QRect(144, 595, 656, 5)}) {
        EXPECT_EQ(after.copy(outside), skin.copy(outside)) << outside.x() << "," << outside.y();
    }

    // The device is gone: no picture any more, the placeholder is back in the field.
    area.presentFrame(nullptr);
    rig.processEvents();
    const QImage gone = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(gone.copy(field), skin.copy(field));
    EXPECT_EQ(area.shownImage(), nullptr);
}

}  // namespace
}  // namespace quintarn::testing
