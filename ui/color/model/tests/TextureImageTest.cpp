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

TEST(TextureImage, NothingToCopy)
{
    EXPECT_EQ(textureCopy16(nullptr), nullptr);
    std::unique_ptr<QV::FBitmap> empty(QV::FBitmapRGB::create(0, 0, false, false, 8));
    EXPECT_EQ(textureCopy16(empty.get()), nullptr);
}

} // namespace
} // namespace tvcolor
