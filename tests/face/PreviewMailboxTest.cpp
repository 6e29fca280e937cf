// The hand-over of live pictures from the streaming thread to the window's thread.

#include "face/PreviewMailbox.h"

#include <gtest/gtest.h>
#include <thread>

namespace quintarn::testing {
namespace {

// Builds a picture whose buffer holds exactly stride times height bytes, at four bytes per pixel
// with no row padding; 64 x 48 gives 256-byte rows and 12288 bytes.
std::shared_ptr<PreviewImage> picture(int width, int height)
{
    auto image = std::make_shared<PreviewImage>();
    image->width = width;
    image->height = height;
    image->strideBytes = width * 4;
    image->pixels.resize(static_cast<std::size_t>(image->strideBytes) * static_cast<std::size_t>(height));
    return image;
}

TEST(PreviewMailbox, AsksForOneHandOverAtATimeAndKeepsOnlyTheNewest)
{
    PreviewMailbox mailbox;
    // Every put runs on another thread before any hand-over is reported, so only the first put
    // should ask for one.
    constexpr int kPictures = 300;
    std::shared_ptr<PreviewImage> last;
    int handOversAsked = 0;
    std::thread streaming([&] {
        for (int i = 0; i < kPictures; ++i) {
            auto next = picture(64, 48);
            last = next;
            handOversAsked += mailbox.put(std::move(next)) ? 1 : 0;
        }
    });
    streaming.join();
    EXPECT_EQ(handOversAsked, 1) << "no hand-over ran, so none more was asked for";
    // Reports that the requested hand-over ran on the window's thread; adoption follows, as the
    // window would do it.
    mailbox.handOverArrived();
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::FirstPicture);
    // Only the last of the 300 pictures is shown, because each put replaced the one waiting before
    // it.
    EXPECT_EQ(mailbox.shown(), last);
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::None) << "nothing newer arrived";
    EXPECT_TRUE(mailbox.put(picture(64, 48))) << "after the hand-over the next picture asks again";
    // A picture arriving while another is shown counts as NewPicture, not FirstPicture.
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::NewPicture);
}

TEST(PreviewMailbox, NeverAdoptsAPictureWhoseBufferLacksRows)
{
    auto shortBuffer = picture(64, 48);
    shortBuffer->pixels.resize(100);
    auto narrowStride = picture(64, 48);
    // A stride of 10 bytes is narrower than the 256 bytes that 64 pixels need, so rows would
    // overlap.
    narrowStride->strideBytes = 10;
    auto empty = picture(0, 0);
    auto lastRowShort = picture(64, 48);
    // The stride is 272 bytes and the buffer is 272 * 47 + 256 = 13040 bytes, so only the last
    // row's pixels must fit, not its padding.
    lastRowShort->strideBytes = 64 * 4 + 16;  // padded rows, the last one without its padding
    lastRowShort->pixels.resize(static_cast<std::size_t>(lastRowShort->strideBytes) * 47 + 64 * 4);
    auto lastRowCut = picture(64, 48);
    // One byte short of 12288, so the last row lacks its final byte.
    lastRowCut->pixels.pop_back();
    const struct {
        const char* name;
        std::shared_ptr<PreviewImage> image;
        bool drawable;
    } cases[] = {{"short buffer", shortBuffer, false},
                 {"narrow stride", narrowStride, false},
                 {"no pixels", empty, false},
                 {"padded rows, last unpadded", lastRowShort, true},
                 {"last row cut", lastRowCut, false}};
    for (const auto& c : cases) {
        PreviewMailbox mailbox;
        // The put result is ignored here; only what adoption accepts is checked.
        mailbox.put(c.image);
        EXPECT_EQ(mailbox.adoptNewest(),
                  c.drawable ? PreviewMailbox::Change::FirstPicture : PreviewMailbox::Change::None)
            << c.name;
        EXPECT_EQ(mailbox.shown() != nullptr, c.drawable) << c.name;
    }
}

TEST(PreviewMailbox, ANullPictureTakesTheShownOneAwayUnlessANewerCameFirst)
{
    PreviewMailbox mailbox;
    // A null picture with nothing shown changes nothing.
    mailbox.put(nullptr);
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::None) << "nothing shown, nothing to clear";

    mailbox.put(picture(8, 8));
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::FirstPicture);
    mailbox.put(nullptr);
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::Cleared);
    EXPECT_EQ(mailbox.shown(), nullptr);

    mailbox.put(picture(8, 8));
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::FirstPicture);
    auto back = picture(8, 8);
    // A null followed by a picture before adoption leaves only the picture, and it counts as new
    // because one was still shown.
    mailbox.put(nullptr);
    mailbox.put(back);  // the device came back before the window looked
    EXPECT_EQ(mailbox.adoptNewest(), PreviewMailbox::Change::NewPicture);
    EXPECT_EQ(mailbox.shown(), back);
}

}  // namespace
}  // namespace quintarn::testing
