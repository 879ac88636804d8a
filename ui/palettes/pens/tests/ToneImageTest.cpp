/*
 * Checks that toneLayerOf turns a colour image into one 16-bit layer of the same size. The
 * expected values come from the image itself: each 64 by 64 tile is read with getBlock into a
 * PixBlk16 and compared pixel by pixel with the layer. A null image and one of size 0 by 0 give no
 * layer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk16.h"
#include "ui/palettes/pens/ToneImage.h"

namespace tone_image_test {

using QV::Point;

// A uniform block is read from its single fill value; otherwise samples lie in rows of 64, so (3,
// 2) is at 2 * 64 + 3 = 131.
uint16_t sampleOf(const QV::PixBlk16& b, int x, int y)
{
    return b.isUniform() ? b.fill : b.data()[y * 64 + x];
}

// An RGB image whose channels differ, with a uniform band at the right.
std::unique_ptr<QV::FBitmapRGB> image(int w, int h)
{
    std::unique_ptr<QV::FBitmapRGB> img(QV::FBitmapRGB::create(w, h, false, false, 16));
    // The loops below leave the last 70 columns at this fill. At width 300 the tile from x = 256
    // stays uniform; at 64 nothing is overwritten.
    img->fill(QV::ChannelValues(QV::Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF}), false);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w - 70; ++x)
                img->channel(c)->setValueAt(Point(x, y), static_cast<uint16_t>(x * 911 + y * 397 + c * 20011), false);
    return img;
}

TEST(ToneImage, LayerHoldsTheOneBlockReadingOfEveryTile)
{
    // The group counts fit groups of 256 pixels, rounded up: 257 needs two and 64 needs one.
    struct Case {
        int w, h;
        int groupsAcross, groupsDown;
    } cases[] = {{300, 100, 2, 1}, {64, 64, 1, 1}, {257, 300, 2, 2}, {71, 5, 1, 1}};
    for (const Case& c : cases) {
        auto img = image(c.w, c.h);
        std::unique_ptr<QV::FBitmap16Bit> tone = pens::toneLayerOf(img.get());
        ASSERT_NE(tone, nullptr);
        EXPECT_EQ(tone->width, c.w);
        EXPECT_EQ(tone->height, c.h);
        EXPECT_EQ(tone->type(), QV::FBitmap::Type16Bit);
        EXPECT_EQ(tone->groupsPerRow, c.groupsAcross);
        EXPECT_EQ(tone->groupRows, c.groupsDown);
        for (int ty = 0; ty < c.h; ty += 64)
            for (int tx = 0; tx < c.w; tx += 64) {
                QV::PixBlk16 want;
                img->getBlock(want, Point(tx, ty));
                // Tiles at the right and bottom edges reach past the image, so only pixels inside
                // it are compared.
                for (int y = ty; y < ty + 64 && y < c.h; ++y)
                    for (int x = tx; x < tx + 64 && x < c.w; ++x)
                        ASSERT_EQ(tone->valueAt(Point(x, y)), sampleOf(want, x - tx, y - ty))
                            << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(ToneImage, NoImageGivesNoLayer)
{
    EXPECT_EQ(pens::toneLayerOf(nullptr), nullptr);
    std::unique_ptr<QV::FBitmapRGB> empty(QV::FBitmapRGB::create(0, 0, false, false, 16));
    EXPECT_EQ(pens::toneLayerOf(empty.get()), nullptr);
}

} // namespace tone_image_test
