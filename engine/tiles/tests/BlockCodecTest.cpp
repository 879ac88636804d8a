/*
 * Pins the byte layout of the 64x64 tile codec and shows that its readers recover what its writers
 * produce. The golden tests compare exact bytes, so they fail on a changed choice between leaf
 * forms as well as on a changed layout. The round trips send the tiles of structuredTiles through
 * 16-bit records, 8-bit records and quarters at split depths 0 to 2. The last tests hand malformed
 * and shortened records to the checkers, which must answer with ErrStream. When the format changes
 * on purpose, the golden bytes and the hand-built records have to change with it.
 */
#include "engine/tiles/BlockCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tiles/Err.h"
#include "engine/tiles/tests/ErrorCode.h"

namespace {

using Bytes = std::vector<uint8_t>;
using QV::testing::errorCode;

Bytes bytesOf(const QV::CodecBuffer& b) { return Bytes(b.data(), b.data() + b.size()); }

// Small deterministic generator for test data only.
struct TestRng {
    // Must start at a nonzero value: shifts and exclusive-ors of zero give zero for ever.
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

// Fills the tile row by row. The order matters for callers whose f draws from a generator, as it
// decides which sample gets which number.
std::vector<uint16_t> tile16(const std::function<uint16_t(int, int)>& f)
{
    std::vector<uint16_t> t(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t[y * 64 + x] = f(x, y);
    return t;
}

// A null s stands for a uniform block, which is written with its fill value and no samples.
Bytes encode16(const uint16_t* s, uint16_t fill, uint8_t changed, int depth)
{
    QV::CodecBuffer out;
    QV::writeTileRecord16(out, s, fill, changed, depth);
    return bytesOf(out);
}

TEST(BlockCodec, UniformBlockIsEightBytes)
{
    const Bytes b = encode16(nullptr, 0x1234, 1, 2);
    // Fill with its low byte first, the changed flag, 0x10 for 16 bits per sample, tile method 0,
    // and three zero bytes that bring the record to eight.
    EXPECT_EQ(b, (Bytes{0x34, 0x12, 0x01, 0x10, 0, 0, 0, 0}));
}

TEST(BlockCodec, EqualSamplesGiveUniformLeaf)
{
    const auto t = tile16([](int, int) { return uint16_t(0x1234); });
    // Unlike a null block, a tile of equal samples keeps its own value beside the fill. After
    // method 2 come the split flag 0, the leaf method 0x7F for a uniform leaf, and 0x1234 with its
    // low byte first.
    EXPECT_EQ(encode16(t.data(), 0x5678, 0, 2), (Bytes{0x78, 0x56, 0x00, 0x10, 0x02, 0x00, 0x7F, 0x34, 0x12}));
}

TEST(BlockCodec, ByteWiseSamplesUseTheEightBitRecord)
{
    auto t = tile16([](int, int) { return uint16_t(0x1212); });
    // Method 18 wraps a whole 8-bit record, used here because both bytes of the samples are equal.
    // The outer header keeps the full fill 0xAB77; the inner one carries only its high byte,
    // written twice.
    EXPECT_EQ(encode16(t.data(), 0xAB77, 0, 1),
              (Bytes{0x77, 0xAB, 0x00, 0x10, 18, 0xAB, 0xAB, 0x01, 0x08, 0x02, 0x00, 0x7F, 0x12}));
    // One sample with unequal bytes is enough to rule out the 8-bit record, and the tile falls
    // back to method 2.
    t[100] = 0x1213;
    const Bytes b = encode16(t.data(), 0, 0, 1);
    EXPECT_EQ(b[4], 2);
}

TEST(BlockCodec, RampIsOneDeltaLeaf)
{
    // 4,095 one-bit codes: 255 full words and a last word of 15 codes.
    const auto t = tile16([](int x, int y) { return uint16_t(1000 + x + y); });
    for (int depth = 0; depth <= 2; ++depth) {
        const Bytes b = encode16(t.data(), 0, 1, depth);
        // The header takes 5 bytes. The leaf takes 517: split flag, leaf method and code width at
        // one byte each, 2 for the first sample, and 256 words of 2 bytes. The size is the same at
        // each depth, so the single leaf wins even where splits are allowed.
        ASSERT_EQ(b.size(), 5u + 517u) << depth;
        const Bytes head(b.begin() + 5, b.begin() + 10);
        // Split flag 0, leaf method 1 for delta, a code width of 1 bit, then the first sample,
        // 0x03E8 = 1000.
        EXPECT_EQ(head, (Bytes{0x00, 0x01, 0x01, 0xE8, 0x03}));
        for (size_t i = 10; i < 10 + 511; ++i)
            ASSERT_EQ(b[i], 0xFF) << i;
        // The last word holds 15 codes of 1, which is 0x7FFF. Its low byte is the last 0xFF
        // checked by the loop, and its high byte is this one.
        EXPECT_EQ(b.back(), 0x7F);
    }
}

TEST(BlockCodec, SmallNodeGoldens)
{
    {
        std::vector<uint16_t> s(16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                s[y * 4 + x] = uint16_t(100 + x + y);
        QV::CodecBuffer out;
        QV::encodeNode(4, 4, s.data(), out, 0, 0);
        // The 15 one-bit codes after the first sample, 100, fit in a single word, 0x7FFF.
        EXPECT_EQ(bytesOf(out), (Bytes{0x00, 0x01, 0x01, 0x64, 0x00, 0xFF, 0x7F}));
    }
    {
        std::vector<uint16_t> s(64, 5);
        for (int i = 32; i < 64; ++i)
            s[i] = 9;
        QV::CodecBuffer out;
        QV::encodeNode(8, 8, s.data(), out, 0, 0);
        // Leaf method 2 stores runs. Its length, 0x000C = 12, covers 8 flag bytes, one bit per
        // sample, and two 2-byte values. The bits set are those of samples 0 and 32, where the
        // runs of 5 and 9 begin.
        EXPECT_EQ(bytesOf(out), (Bytes{0x00, 0x02, 0x0C, 0x00, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0x05, 0x00, 0x09, 0x00}));
    }
    {
        // Raw and delta both cost 8: raw wins the tie.
        const uint16_t s[4] = {0, 16384, 0, 16384};
        QV::CodecBuffer out;
        QV::encodeNode(2, 2, s, out, 0, 0);
        EXPECT_EQ(bytesOf(out), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40}));
    }
    {
        // Run leaf cost 28 (2 flag bytes, 12 values) against four 2x2 delta
        // leaves of 7 bytes each: on equal cost the split wins.
        const uint16_t s[16] = {1, 2, 53753, 53753, 2, 2, 53753, 53754,
                                101, 101, 11246, 11247, 102, 101, 11246, 11246};
        QV::CodecBuffer out;
        // The last argument allows one level of splitting. The split result takes 29 bytes, one
        // split flag and four leaves of 7, against 30 for the run leaf.
        QV::encodeNode(4, 4, s, out, 0, 1);
        EXPECT_EQ(bytesOf(out), (Bytes{0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x03, 0x00, 0x00, 0x01, 0x01, 0xF9, 0xD1,
                                       0x04, 0x00, 0x00, 0x01, 0x02, 0x65, 0x00, 0x09, 0x00, 0x00, 0x01, 0x01, 0xEE,
                                       0x2B, 0x01, 0x00}));
        QV::CodecBuffer leaf;
        QV::encodeNode(4, 4, s, leaf, 0, 0);
        // With no split allowed the run leaf is all that remains: 2 bytes for split flag and
        // method, 2 for the length, 2 of flags and 24 of values. The cost of 28 leaves out the
        // first two.
        EXPECT_EQ(leaf.size(), 30u);
        EXPECT_EQ(leaf.data()[1], 2);
    }
    {
        // A split of four uniform quadrants beats any leaf.
        std::vector<uint16_t> s(16);
        // Gives each quadrant one value: 0 and 0x4000 on top, 0x8000 and 0xC000 below. The
        // expected bytes list them in that order, which fixes the order of the children after a
        // split flag.
        for (int i = 0; i < 16; ++i)
            s[i] = uint16_t(((i / 4) / 2) * 0x8000 + ((i % 4) / 2) * 0x4000);
        QV::CodecBuffer out;
        QV::encodeNode(4, 4, s.data(), out, 0, 1);
        EXPECT_EQ(bytesOf(out), (Bytes{0x01, 0, 0x7F, 0, 0, 0, 0x7F, 0, 0x40, 0, 0x7F, 0, 0x80, 0, 0x7F, 0, 0xC0}));
    }
}

TEST(BlockCodec, NoiseIsOneRawLeaf)
{
    TestRng rng{12345};
    const auto t = tile16([&](int, int) { return uint16_t(rng.next()); });
    const Bytes b = encode16(t.data(), 0, 1, 2);
    // Nothing compresses noise, so this is the upper limit for a record: 5 header bytes, 2 for
    // split flag and raw method, and 4096 samples of 2 bytes, 8199 in all.
    EXPECT_EQ(b.size(), size_t(QV::kCodecMaxTile16));
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(b[6], 0);
}

// Tiles that exercise every leaf form and the split.
std::vector<std::vector<uint16_t>> structuredTiles()
{
    std::vector<std::vector<uint16_t>> tiles;
    TestRng rng{987654321};
    tiles.push_back(tile16([](int, int) { return uint16_t(0xBEEF); }));
    tiles.push_back(tile16([](int x, int y) { return uint16_t(x * 1000 + y); }));
    tiles.push_back(tile16([](int x, int y) { return uint16_t(65535 - x * 7 - y * 300); }));
    tiles.push_back(tile16([](int x, int) { return uint16_t(x < 20 ? 0 : 0xFFFF); }));
    tiles.push_back(tile16([](int x, int y) { return uint16_t((x / 8 + y / 8) % 2 ? 0x4000 : 0xC000); }));
    // The noisy tiles share one generator, so adding or moving one of them changes the data of
    // those after it.
    tiles.push_back(tile16([&](int, int) { return uint16_t(rng.next()); }));
    tiles.push_back(tile16([&](int x, int y) { return uint16_t(30000 + x * 40 + y * 40 + rng.next() % 64); }));
    // Noise in one quadrant and a constant in the other three, a tile that gains from a split.
    tiles.push_back(tile16([&](int x, int y) { return uint16_t(x < 32 && y < 32 ? rng.next() : 0x1111); }));
    // Multiplying 0 to 16 by 257 makes both bytes equal, which leads to the 8-bit record inside
    // the 16-bit one.
    tiles.push_back(tile16([&](int x, int y) { return uint16_t(((x + y) % 17) * 257); }));
    tiles.push_back(tile16([&](int x, int y) { return uint16_t((rng.next() % 4 == 0 ? x * y : 0) * 257 % 65536); }));
    tiles.push_back(tile16([&](int x, int) { return uint16_t(x == 63 ? 0x8000 : 0x7FFF); }));
    return tiles;
}

TEST(BlockCodec, RoundTripSixteenBit)
{
    for (const auto& t : structuredTiles()) {
        for (int depth = 0; depth <= 2; ++depth) {
            QV::CodecBuffer out;
            QV::writeTileRecord16(out, t.data(), 0x2222, 1, depth);
            // A second record follows directly.
            QV::writeTileRecord16(out, nullptr, 0x3333, 0, depth);
            QV::CodecMemorySource in(out.data(), out.size());
            // Filled with a marker value, so that samples the reader fails to write do not pass
            // for zeros.
            std::vector<uint16_t> back(4096, 0xDEAD);
            uint16_t fill = 0;
            uint8_t changed = 0;
            ASSERT_TRUE(QV::readTileRecord16(in, back.data(), &fill, &changed));
            EXPECT_EQ(back, t) << "depth " << depth;
            EXPECT_EQ(changed, 1);
            // A uniform record returns false, but fill and changed are still set from its header.
            EXPECT_FALSE(QV::readTileRecord16(in, back.data(), &fill, &changed));
            EXPECT_EQ(fill, 0x3333);
            EXPECT_EQ(changed, 0);
            // Both records must be consumed to the last byte, since a reader that stops early or
            // late would misread whatever follows.
            EXPECT_EQ(in.position(), out.size());
            // The 8 extra bytes are the uniform record written second.
            EXPECT_LE(out.size(), size_t(QV::kCodecMaxTile16 + 8));
        }
    }
}

TEST(BlockCodec, RoundTripEightBitAndQuarters)
{
    for (const auto& t16 : structuredTiles()) {
        std::vector<uint8_t> t(4096);
        for (int i = 0; i < 4096; ++i)
            t[i] = uint8_t(t16[i] >> 3);
        for (int depth = 0; depth <= 2; ++depth) {
            QV::CodecBuffer out;
            // The fill has two equal bytes because the 8-bit reader returns the high byte doubled;
            // another value would not come back unchanged.
            QV::writeTileRecord8(out, t.data(), 0x4545, 1, depth);
            EXPECT_LE(out.size(), size_t(QV::kCodecMaxTile8));
            QV::CodecMemorySource in(out.data(), out.size());
            std::vector<uint8_t> back(4096);
            uint16_t fill = 0;
            uint8_t changed = 0;
            ASSERT_TRUE(QV::readTileRecord8(in, back.data(), &fill, &changed));
            EXPECT_EQ(back, t);
            EXPECT_EQ(fill, 0x4545);

            QV::CodecBuffer q;
            for (int k = 0; k < 4; ++k)
                QV::writeQuarter8(q, t.data(), 0x0101, k & 1, k >> 1, depth);
            QV::writeQuarter8(q, nullptr, 0x0707, 0, 0, depth);
            QV::CodecMemorySource qin(q.data(), q.size());
            for (int k = 0; k < 4; ++k) {
                std::vector<uint8_t> quarter(1024);
                ASSERT_TRUE(QV::readQuarter8(qin, quarter.data(), &fill));
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        ASSERT_EQ(quarter[y * 32 + x], t[(32 * (k >> 1) + y) * 64 + 32 * (k & 1) + x]);
            }
            std::vector<uint8_t> quarter(1024);
            EXPECT_FALSE(QV::readQuarter8(qin, quarter.data(), &fill));
            EXPECT_EQ(fill, 0x0707);
            EXPECT_EQ(qin.position(), q.size());
        }
    }
}

TEST(BlockCodec, ReadsRawRecordsAndSixteenBitQuarters)
{
    // Tile method 1 is raw: after the five header bytes come three that the reader must skip,
    // whatever they hold, and then the samples with their low byte first.
    Bytes rec{0x00, 0x00, 0x01, 0x10, 0x01, 9, 9, 9};
    for (int i = 0; i < 4096; ++i) {
        rec.push_back(uint8_t(i));
        rec.push_back(uint8_t(i >> 8));
    }
    QV::CodecMemorySource in(rec.data(), rec.size());
    std::vector<uint16_t> back(4096);
    uint16_t fill = 0;
    uint8_t changed = 0;
    ASSERT_TRUE(QV::readTileRecord16(in, back.data(), &fill, &changed));
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(back[i], i);

    // A 16-bit quarter: uniform leaf of 0xABCD; its depth byte is not read.
    const Bytes q{0x11, 0x22, 0x00, 0x77, 0x02, 0x00, 0x7F, 0xCD, 0xAB};
    QV::CodecMemorySource qin(q.data(), q.size());
    std::vector<uint16_t> quarter(1024);
    ASSERT_TRUE(QV::readQuarter16(qin, quarter.data(), &fill));
    EXPECT_EQ(fill, 0x2211);
    // The last of the 1024 samples shows that the uniform leaf filled the whole quarter.
    EXPECT_EQ(quarter[1023], 0xABCD);
}

TEST(BlockCodec, EightBitFillIsNormalised)
{
    const Bytes rec{0x34, 0x12, 0x00, 0x08, 0x00, 0, 0, 0};
    QV::CodecMemorySource in(rec.data(), rec.size());
    std::vector<uint8_t> back(4096);
    uint16_t fill = 0;
    // Starts at 1, so that the 0 expected below can only have come from the record.
    uint8_t changed = 1;
    EXPECT_FALSE(QV::readTileRecord8(in, back.data(), &fill, &changed));
    EXPECT_EQ(fill, 0x1212);
    EXPECT_EQ(changed, 0);
}

// A 16-bit header with fill 0 and the changed flag set, to which the cases below append a node.
Bytes header16(uint8_t method) { return Bytes{0, 0, 1, 0x10, method}; }

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BlockCodec, RefusesMalformedRecords)
{
    struct Case {
        const char* what;
        Bytes rec;
        bool eightBit;
    };
    // A run leaf of a 64x64 node: 512 flag bytes.
    Bytes runFlags(512, 0);
    // One flag bit announces one run and so one 2-byte value, which makes 514 the right length.
    // The cases give 0x0200 = 512, with no room for the value, and 0x0204 = 516, with 2 bytes left
    // over.
    runFlags[0] = 0x80;
    // Apart from the empty one, each record breaks a single rule, named by its text. In the split
    // cases six halvings take 64 down to 1, so a longer row of split flags asks for a node that
    // cannot be divided.
    const Case cases[] = {
        {"tile method 3", header16(3), false},
        {"tile method 18 in 8-bit", Bytes{0, 0, 1, 8, 18}, true},
        {"depth 8 in 16-bit reader", Bytes{0, 0, 0, 8, 0, 0, 0, 0}, false},
        {"depth 16 in 8-bit reader", Bytes{0, 0, 0, 16, 0, 0, 0, 0}, true},
        {"depth 16 inside method 18", concat(header16(18), Bytes{0, 0, 0, 16, 0, 0, 0, 0}), false},
        {"leaf method 5", concat(header16(2), Bytes{0, 5}), false},
        {"leaf method 200", concat(header16(2), Bytes{0, 200}), false},
        {"delta width 0", concat(header16(2), Bytes{0, 1, 0, 0, 0}), false},
        {"delta width 16", concat(header16(2), Bytes{0, 1, 16, 0, 0}), false},
        {"delta width 8 in 8-bit", Bytes{0, 0, 1, 8, 2, 0, 1, 8, 0}, true},
        {"run length 65535", concat(header16(2), Bytes{0, 2, 0xFF, 0xFF}), false},
        {"run length below flags", concat(header16(2), Bytes{0, 2, 0x10, 0x00}), false},
        {"run flags announce more values", concat(concat(header16(2), Bytes{0, 2, 0x00, 0x02}), runFlags), false},
        {"run length with spare bytes", concat(concat(header16(2), Bytes{0, 2, 0x04, 0x02}), concat(runFlags, Bytes{1, 2, 3, 4})), false},
        {"split below two samples", concat(header16(2), Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false},
        {"endless splits", concat(header16(2), Bytes(200, 1)), false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        const int32_t err = errorCode([&] {
            if (c.eightBit)
                QV::checkTileRecord8(c.rec.data(), c.rec.size());
            else
                QV::checkTileRecord16(c.rec.data(), c.rec.size());
        });
        EXPECT_EQ(err, QV::ErrStream) << c.what;
    }
    // Quarter methods outside 0 to 2.
    const Bytes q{0, 0, 0, 8, 18, 0, 0, 0};
    QV::CodecMemorySource qin(q.data(), q.size());
    std::vector<uint8_t> quarter(1024);
    uint16_t fill = 0;
    EXPECT_EQ(errorCode([&] { QV::readQuarter8(qin, quarter.data(), &fill); }), QV::ErrStream);
}

TEST(BlockCodec, EveryTruncationIsRefused)
{
    for (const auto& t : structuredTiles()) {
        QV::CodecBuffer out;
        QV::writeTileRecord16(out, t.data(), 0, 1, 2);
        // The checker returns the number of bytes it used, so the full record must pass before its
        // shortened forms are tried.
        EXPECT_EQ(QV::checkTileRecord16(out.data(), out.size()), out.size());
        // Tries each length up to 16, then steps that grow with the length, such as 11 at lengths
        // from 160 to 175, which keeps the number of checks small for records of several thousand
        // bytes.
        for (size_t len = 0; len < out.size(); len += 1 + len / 16)
            ASSERT_EQ(errorCode([&] { QV::checkTileRecord16(out.data(), len); }), QV::ErrStream) << len;
    }
}

} // namespace
