/*
 * Checks PackedDib against blocks built byte by byte: which headers check() accepts, how getPix()
 * reads rows and colours, and what create() and createLike() produce. block() lays out a 40-byte
 * header, optional masks, the colour table and zeroed rows, and the tests then patch fields or
 * pixels by offset. The block is exactly as long as its header calls for, so one byte less has to
 * fail. wrap() borrows the vector, which must therefore stay alive while the PackedDib reads it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imagelib/wincore/PackedDib.h"

namespace {

// A packed DIB as a caller would hand it over.
std::vector<uint8_t> block(int32_t w, int32_t h, int bits, uint32_t used = 0, int compression = 0,
                           size_t masks = 0)
{
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 = 3 words, 12 bytes.
    int64_t row = ((int64_t(w) * bits + 31) / 32) * 4;
    // Up to 8 bits, a count of zero or one beyond the depth means the full table, so 4 bits have
    // 16 entries, or 3 when 3 are stated. Above 8 bits only a stated count takes up room.
    int64_t colours = bits <= 8 ? (used && used < (1u << bits) ? used : 1u << bits) : used;
    int64_t absH = h < 0 ? -int64_t(h) : h;
    std::vector<uint8_t> b(size_t(40 + int64_t(masks) + colours * 4 + row * absH), 0);
    auto w32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    w32(0, 40);
    w32(4, uint32_t(w));
    w32(8, uint32_t(h));
    b[12] = 1;
    b[14] = uint8_t(bits);
    w32(16, uint32_t(compression));
    w32(32, used);
    for (int64_t i = 0; i < colours; ++i) {
        // Entry i gets blue i and red 255 - i, so a looked-up pixel tells which index it came
        // from.
        b[size_t(40 + int64_t(masks) + i * 4)] = uint8_t(i);
        b[size_t(40 + int64_t(masks) + i * 4 + 2)] = uint8_t(255 - i);
    }
    return b;
}

TEST(PackedDib, AcceptsWellFormedBlocks)
{
    // Compression 3 comes with 12 bytes of masks between the header and the pixels, and a negative
    // height means rows stored top down.
    struct Case {
        int32_t w, h;
        int bits;
        uint32_t used;
        int compression;
        size_t masks;
    } cases[] = {{9, 3, 1, 0, 0, 0},  {5, 2, 4, 3, 0, 0},   {4, 4, 8, 0, 0, 0},   {3, -3, 24, 0, 0, 0},
                 {2, 2, 48, 0, 0, 0}, {2, 2, 64, 0, 0, 0},  {2, 2, 32, 0, 3, 12}, {3, 1, 16, 0, 3, 12},
                 {1, 65536, 8, 0, 0, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = block(c.w, c.h, c.bits, c.used, c.compression, c.masks);
        PackedDib::Layout l;
        EXPECT_TRUE(PackedDib::check(b.data(), b.size(), l)) << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_EQ(l.topDown, c.h < 0);
        // One byte less never passes.
        EXPECT_FALSE(PackedDib::check(b.data(), b.size() - 1, l)) << c.bits;
    }
}

TEST(PackedDib, RefusesHostileHeaders)
{
    // Overwrites one field of a valid 8-bit block. The fields at 12 and 14 are 16 bits wide: a
    // 4-byte write at 12 would change the depth too, and one at 14 would run into the compression
    // at 16.
    auto patched = [](size_t at, uint32_t v, int width = 2) {
        std::vector<uint8_t> b = block(width, 2, 8);
        if (at == 12 || at == 14) {
            b[at] = uint8_t(v);
            b[at + 1] = uint8_t(v >> 8);
        } else {
            std::memcpy(&b[at], &v, 4);
        }
        return b;
    };
    PackedDib::Layout l;
    struct Case {
        size_t at;
        uint32_t v;
    } cases[] = {{0, 39},         {0, 0xFFFFFFF0u}, {12, 2},          {14, 2},          {14, 12},
                 {16, 1},         {16, 4},          {4, 0},           {4, 0x80000000u}, {8, 0},
                 {8, 65537},      {8, uint32_t(-65537)}, {4, 0x7FFFFFFFu}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = patched(c.at, c.v);
        EXPECT_FALSE(PackedDib::check(b.data(), b.size(), l)) << c.at << "=" << c.v;
    }
    EXPECT_FALSE(PackedDib::check(nullptr, 100, l));
    std::vector<uint8_t> b = block(2, 2, 8);
    EXPECT_FALSE(PackedDib::check(b.data(), 39, l));
}

TEST(PackedDib, ColoursUsedAreClampedToTheDepth)
{
    std::vector<uint8_t> b = block(4, 1, 4);
    uint32_t huge = 1000000;
    std::memcpy(&b[32], &huge, 4);
    PackedDib::Layout l;
    ASSERT_TRUE(PackedDib::check(b.data(), b.size(), l));
    // 16 is all that 4 bits can address; taken literally, the count would ask for 4,000,000 bytes
    // of table.
    EXPECT_EQ(l.colours, 16);
    // Above 8 bits a stated table is skipped, and must fit.
    std::vector<uint8_t> t = block(1, 1, 24, 2);
    ASSERT_TRUE(PackedDib::check(t.data(), t.size(), l));
    // 40 bytes of header plus two table entries of 4 bytes.
    EXPECT_EQ(l.bitsOffset, 48);
    EXPECT_FALSE(PackedDib::check(t.data(), t.size() - 1, l));
}

TEST(PackedDib, ReadsBottomUpAndTopDownRows)
{
    for (int32_t h : {2, -2}) {
        std::vector<uint8_t> b = block(2, h, 24);
        // Stored row 0 (first in memory) holds blue 1 and 2; stored row 1 blue 3, 4.
        b[40] = 1;
        b[43] = 2;
        b[48] = 3;
        b[51] = 4;
        PackedDib d;
        ASSERT_EQ(d.wrap(b.data(), b.size()), 1);
        EXPECT_TRUE(d.borrowed());
        RGB32_t px[2];
        ASSERT_EQ(d.getPix(0, 0, 2, px), 2);
        // Row 0 is the top of the picture: the first stored row when the height is negative, the
        // last one when it is positive.
        EXPECT_EQ(px[0].b, h < 0 ? 1 : 3);
        EXPECT_EQ(px[1].b, h < 0 ? 2 : 4);
        EXPECT_EQ(px[0].a, 255);
        // Starting at 1, two pixels would run past the width of 2.
        EXPECT_EQ(d.getPix(1, 0, 2, px), -1);
    }
}

TEST(PackedDib, IndexedRowsLookUpTheTable)
{
    std::vector<uint8_t> b = block(9, 1, 1);
    // The pixels follow two table entries, hence the 8. The highest bit is the leftmost pixel, so
    // the ninth is the top bit of the next byte.
    b[40 + 8] = 0xA5;   // 1010 0101
    b[40 + 9] = 0x80;
    PackedDib d;
    ASSERT_EQ(d.wrap(b.data(), b.size()), 1);
    RGB32_t px[9];
    ASSERT_EQ(d.getPix(0, 0, 9, px), 9);
    const uint8_t bits[9] = {1, 0, 1, 0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(px[i], (RGB32_t{bits[i], 0, uint8_t(255 - bits[i]), 255})) << i;
    // An index beyond a short table reads black.
    std::vector<uint8_t> s = block(2, 1, 8, 2);
    s[40 + 8] = 200;
    ASSERT_EQ(d.wrap(s.data(), s.size()), 1);
    ASSERT_EQ(d.getPix(0, 0, 1, px), 1);
    EXPECT_EQ(px[0], (RGB32_t{0, 0, 0, 255}));
}

TEST(PackedDib, WideSamplesAndUnsupportedRuns)
{
    std::vector<uint8_t> b = block(1, 1, 64);
    const uint8_t px8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(&b[40], px8, 8);
    PackedDib d;
    ASSERT_EQ(d.wrap(b.data(), b.size()), 1);
    RGB64_t w;
    ASSERT_EQ(d.getPix(0, 0, 1, &w), 1);
    // Each sample is 16 bits with its low byte first, so bytes 1 and 2 read as 0x0201.
    EXPECT_EQ(w, (RGB64_t{0x0201, 0x0403, 0x0605, 0x0807}));
    RGB32_t p{9, 9, 9, 9};
    EXPECT_EQ(d.getPix(0, 0, 1, &p), 0);   // 64-bit has no 8-bit read
    uint8_t byte = 0;
    EXPECT_EQ(d.getPix(0, 0, 1, &byte), -1);
    EXPECT_EQ(d.putPix(0, 0, 1, &p), 0);
}

TEST(PackedDib, OwnBlockIsBottomUpWithAHeader)
{
    PackedDib d;
    ASSERT_EQ(d.create(10, 3, 8), 1);
    EXPECT_FALSE(d.borrowed());
    EXPECT_EQ(d.palNum(), 256);
    // 10 pixels pad to 12 bytes; the stride is negative because the next row down lies earlier in
    // memory. Row 2, the bottom one, thus starts right after the header and the 256 * 4 bytes of
    // table.
    EXPECT_EQ(d.widthByte(), -12);
    EXPECT_EQ(d.imagePtr(2), d.block() + 40 + 1024);
    PackedDib::Layout l;
    EXPECT_TRUE(PackedDib::check(d.block(), size_t(40 + 1024 + 36), l));
    d.tableEntry(5)[1] = 77;
    PackedDib copy;
    ASSERT_EQ(copy.createLike(d.block()), 1);
    EXPECT_EQ(copy.tableEntry(5)[1], 77);
    EXPECT_EQ(copy.width(), 10);
    RGB32_t run[10];
    for (auto& r : run)
        r = RGB32_t{1, 2, 3, 4};
    PackedDib rgb;
    ASSERT_EQ(rgb.create(10, 2, 24), 1);
    ASSERT_EQ(rgb.putPix(0, 1, 10, run), 10);
    RGB32_t back[10];
    ASSERT_EQ(rgb.getPix(0, 1, 10, back), 10);
    // 24 bits store no alpha, so the 4 written comes back as 255.
    EXPECT_EQ(back[9], (RGB32_t{1, 2, 3, 255}));
    // A refused size also leaves the object empty, although it held a block before.
    EXPECT_EQ(d.create(0, 3, 8), 0);
    EXPECT_FALSE(d);
}

} // namespace
