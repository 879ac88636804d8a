// The channel list's rows and the thumbnail's reduction of the 64 x 64 icon.
#include "ui/books/channels/ChannelRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/PixBlk16.h"

namespace channel_rows_test {

using namespace tv::books::channels;

// Each output sample by its own four inputs.
uint16_t reference(const std::vector<uint16_t>& in, int x, int y)
{
    // The sum needs more than 16 bits: four samples of 0xFFFF give 0x3FFFC. The division drops the
    // remainder, so 0, 0, 1 and 2 average to 0.
    uint32_t s = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            s += in[size_t((2 * y + dy) * 64 + 2 * x + dx)];
    return uint16_t(s / 4);
}

TEST(ChannelRows, ReductionMatchesTheAverageOfEachBlock)
{
    std::vector<uint16_t> in(64 * 64);
    // A fixed seed gives the same samples on each run. The upper half of the state is used because
    // the low bits of such a generator repeat after short periods.
    uint32_t v = 12345;
    for (auto& s : in) {
        v = v * 1103515245u + 12345u;
        s = uint16_t(v >> 16);
    }
    // In rows of 64, these four indexes form the block of output sample (0, 0). A 16-bit sum would
    // wrap to 0xFFFC and give 0x3FFF.
    in[0] = in[1] = in[64] = in[65] = 0xFFFF;   // the largest sum must not wrap
    QV::PixBlk16 tile;
    std::memcpy(tile.writableDataExpanded(), in.data(), in.size() * sizeof(uint16_t));
    uint16_t out[32 * 32];
    ReduceIconTile(tile, out);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(out[y * 32 + x], reference(in, x, y)) << x << "," << y;
    EXPECT_EQ(out[0], 0xFFFF);
}

TEST(ChannelRows, UniformTilesReduceToTheirValue)
{
    // The value 1 catches a reduction that divides before adding: 4 / 4 is 1, but four times 1 / 4
    // is 0.
    for (uint16_t value : {uint16_t(0), uint16_t(1), uint16_t(0x8000), uint16_t(0xFFFF)}) {
        QV::PixBlk16 tile(value);
        uint16_t out[32 * 32];
        ReduceIconTile(tile, out);
        for (uint16_t s : out)
            ASSERT_EQ(s, value);
    }
}

TEST(ChannelRows, RowsOfAnRgbLayer)
{
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(8, 8, false, false, 8));
    EXPECT_EQ(ChannelRowNode(layer.get(), 0), layer.get());
    // Rows are one ahead of channels, since row 0 is the layer itself.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ChannelRowNode(layer.get(), i), layer->channel(i - 1));
    EXPECT_EQ(ChannelRowNode(layer.get(), 4), nullptr);   // no display mask yet
    EXPECT_EQ(ChannelRowNode(layer.get(), -1), nullptr);
    QV::resetSecondaryAtDepth(layer.get(), 0xFFFF);
    EXPECT_EQ(ChannelRowNode(layer.get(), 4), layer->secondary);
    EXPECT_EQ(ChannelRowNode(layer.get(), 5), nullptr);
    EXPECT_EQ(ChannelRowNode(nullptr, 0), nullptr);
    EXPECT_STREQ(ChannelRowText(0), "RGB");
    EXPECT_STREQ(ChannelRowText(4), "表示ﾏｽｸﾌﾟﾚｰﾝ");
    // Texts depend on the row number alone, so row 4 has one even without a display mask.
    EXPECT_EQ(ChannelRowText(5), nullptr);
}

}   // namespace channel_rows_test
