/*
 * Checks the 16-bit copy made of an image for use as a texture. Unmasked images must come through
 * with equal pixels, masked ones must match what mergeFrom gives on a fresh bitmap, and null or
 * empty images give no copy. The caller owns the returned bitmap, which is why the tests put it in
 * a unique_ptr.
 */
#include "ui/color/model/TextureImage.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapMLT.h"

namespace tvcolor {
namespace {

TEST(TextureImage, CopyIsSixteenBitWithTheSamePixels)
{
    std::unique_ptr<QV::FBitmap> loaded(QV::FBitmapRGB::create(70, 3, false, false, 8));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y) {
            uint16_t row[70];
            // Multiplying by 257 repeats a byte in both halves, so the value fits an 8-bit channel
            // without loss. At x = 1, y = 1, c = 1 the byte is 133, stored as 0x8585. The separate
            // steps for row and channel make a mix-up between them show.
            for (int x = 0; x < 70; ++x)
                row[x] = static_cast<uint16_t>(((x * 3 + y * 50 + c * 80) & 0xFF) * 257);
            loaded->channel(c)->writeRun(QV::Point(0, y), 70, row, false);
        }
    std::unique_ptr<QV::FBitmap> copy(textureCopy16(loaded.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), QV::FBitmap::TypeRGB);
    EXPECT_EQ(copy->width, 70);
    EXPECT_EQ(copy->height, 3);
    EXPECT_EQ(copy->channel(0)->type(), QV::FBitmap::Type16Bit);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(copy->channel(c)->pixelAt(QV::Point(x, y)), loaded->channel(c)->pixelAt(QV::Point(x, y)));
}

// A mask that thins some tiles: the copy equals the compositor's result
// over the whole image.
TEST(TextureImage, MaskedTilesComposite)
{
    std::unique_ptr<QV::FBitmap> loaded(QV::FBitmapRGB::create(130, 70, true, false, 8));
    ASSERT_NE(loaded->mask, nullptr);
    for (int y = 0; y < 70; ++y) {
        uint16_t row[130], alpha[130];
        // Columns below 64 are opaque. Beyond them alpha rises from 64 * 400 = 25600 to 129 * 400
        // = 51600, which stays within sixteen bits and short of full opacity.
        for (int x = 0; x < 130; ++x) {
            row[x] = static_cast<uint16_t>(((x + y) & 0xFF) * 257);
            alpha[x] = x < 64 ? 0xFFFF : static_cast<uint16_t>(x * 400);
        }
        for (int c = 0; c < 3; ++c)
            loaded->channel(c)->writeRun(QV::Point(0, y), 130, row, false);
        loaded->mask->writeRun(QV::Point(0, y), 130, alpha, false);
    }
    std::unique_ptr<QV::FBitmap> copy(textureCopy16(loaded.get()));
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<QV::FBitmap> reference(QV::FBitmapRGB::create(130, 70, false, false, 16));
    const QV::Array<QV::FBitmap*> noMasks;
    reference->mergeFrom(1, loaded.get(), noMasks, true, false, false, nullptr);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                ASSERT_EQ(copy->channel(c)->pixelAt(QV::Point(x, y)), reference->channel(c)->pixelAt(QV::Point(x, y)))
                    << c << " at " << x << ',' << y;
}

TEST(TextureImage, NothingToCopy)
{
    EXPECT_EQ(textureCopy16(nullptr), nullptr);
    std::unique_ptr<QV::FBitmap> empty(QV::FBitmapRGB::create(0, 0, false, false, 8));
    EXPECT_EQ(textureCopy16(empty.get()), nullptr);
}

} // namespace
} // namespace tvcolor
