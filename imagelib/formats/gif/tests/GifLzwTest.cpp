/*
 * Checks LzwEncoder and LzwDecoder against each other and against short byte streams written by
 * hand. encode() turns palette indices into length-prefixed sub-blocks in a vector, VecSource
 * hands those back one block at a time, and the tests compare the decoded pixels with the input.
 * Several output buffers are prefilled with 0xEE, so a pixel written past the real data shows up.
 * Seeds are fixed, so a failing case repeats exactly.
 */
#include "imagelib/formats/gif/GifLzw.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace GIF_FILE;

namespace {

struct VecSink : LzwSink {
    std::vector<uint8_t> bytes;
    void write(const uint8_t* d, int n) override { bytes.insert(bytes.end(), d, d + n); }
};

struct VecSource : LzwSource {
    // Held by reference: the vector must outlive the source.
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    explicit VecSource(const std::vector<uint8_t>& v) : b(v) {}
    // Reads a length byte, then that many data bytes. A zero length byte and the end of the vector
    // both answer 0, but only the former moves pos on.
    int nextBlock(uint8_t* buf) override
    {
        if (pos >= b.size())
            return 0;
        int len = b[pos++];
        for (int i = 0; i < len && pos < b.size(); ++i)
            buf[i] = b[pos++];
        return len;
    }
};

std::vector<uint8_t> encode(int m, const std::vector<uint8_t>& idx)
{
    auto enc = std::make_unique<LzwEncoder>();
    VecSink sink;
    enc->start(m, sink);
    enc->pixels(idx.data(), static_cast<int>(idx.size()));
    enc->finish();
    return sink.bytes;
}

std::vector<uint8_t> randomIndices(size_t n, int colours, unsigned seed, int runs)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    // With runs = 3, pixels 0-2 are noise, 3-5 all 0, 6-8 noise, 9-11 all 1: repeats and noise
    // alternate. With runs = 0 everything is noise, and the check on runs comes first so that
    // nothing divides by zero.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(runs > 0 && (i / runs) % 2 ? (i / (runs * 2)) % colours : rng() % colours);
    return v;
}

} // namespace

TEST(GifLzw, RoundTripsEveryCodeSizeAndLength)
{
    struct Case {
        int m, w, h, runs;
    };
    const Case cases[] = {{2, 1, 1, 0},   {2, 3, 1, 0},     {2, 17, 13, 3},  {3, 64, 64, 0}, {4, 100, 7, 5},
                          {5, 33, 33, 0}, {6, 129, 65, 9},  {7, 255, 3, 0},  {8, 1, 300, 0}, {8, 300, 200, 0},
                          {8, 640, 480, 40}, {2, 1000, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << " " << c.w << "x" << c.h);
        auto idx = randomIndices(size_t(c.w) * c.h, 1 << c.m, 7u + c.w, c.runs);
        auto data = encode(c.m, idx);
        // One spare row: the decoder must meet the end code in time.
        std::vector<uint8_t> out(size_t(c.w) * (c.h + 1), 0xEE);
        VecSource src(data);
        auto dec = std::make_unique<LzwDecoder>();
        ASSERT_EQ(LzwDecoder::kDone, dec->decode(c.m, c.w, c.h + 1, false, out.data(), c.w, src, nullptr));
        EXPECT_TRUE(std::equal(idx.begin(), idx.end(), out.begin()));
        for (int x = 0; x < c.w; ++x)
            ASSERT_EQ(0xEE, out[size_t(c.h) * c.w + x]);
        // pos stops on the zero length byte, so the decoder must finish on the end code without
        // asking for another block.
        EXPECT_EQ(src.pos + 1, data.size());   // all but the terminator
    }
}

TEST(GifLzw, EveryLengthEndsWithTheEndCodeAtTheDecodersWidth)
{
    // Lengths crossing each width boundary of a 2-bit code stream.
    for (int n = 1; n < 700; ++n) {
        auto idx = randomIndices(size_t(n), 4, unsigned(n), 0);
        auto data = encode(2, idx);
        // The 64 spare pixels leave the decoder room to run on if it reads the end code at the
        // wrong width. Indices stay below 4, so 0xEE at position n can only be the prefill.
        std::vector<uint8_t> out(size_t(n) + 64, 0xEE);
        VecSource src(data);
        auto dec = std::make_unique<LzwDecoder>();
        ASSERT_EQ(LzwDecoder::kDone, dec->decode(2, n + 64, 1, false, out.data(), n + 64, src, nullptr)) << n;
        ASSERT_TRUE(std::equal(idx.begin(), idx.end(), out.begin())) << n;
        ASSERT_EQ(0xEE, out[size_t(n)]) << n;
    }
}

TEST(GifLzw, EndCodeWidensWhenTheDecodersTableReachesTheLimit)
{
    // Clear(3 bits) 0 1 2 fill the table to 8: the end code takes 4 bits.
    auto data = encode(2, {0, 1, 2});
    // Codes are packed from the low bit up: 4, 0, 1, 2 in three bits each, then 5 in four. 4 + (1
    // << 6) gives 0x44, and (2 << 1) + (5 << 4) gives 0x54. The leading 2 is the block length.
    const std::vector<uint8_t> want = {2, 0x44, 0x54, 0};
    EXPECT_EQ(want, data);
}

TEST(GifLzw, FullTableWritesClearAtTwelveBits)
{
    // Noise over 256 colours fills 4,096 entries many times.
    auto idx = randomIndices(200000, 256, 99, 0);
    auto data = encode(8, idx);
    std::vector<uint8_t> out(idx.size());
    VecSource src(data);
    auto dec = std::make_unique<LzwDecoder>();
    ASSERT_EQ(LzwDecoder::kDone, dec->decode(8, 1000, 200, false, out.data(), 1000, src, nullptr));
    EXPECT_EQ(idx, out);
}

TEST(GifLzw, InterlacedRowsLandInTheirPasses)
{
    for (int h : {1, 2, 3, 4, 5, 8, 9, 17}) {
        const int w = 5;
        auto idx = randomIndices(size_t(w) * h, 16, unsigned(h), 0);
        std::vector<uint8_t> passOrder;
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        // Lists the rows in the order an interlaced file stores them; for h = 5 that is 0, 4, 2,
        // 1, 3. Heights below 5 leave the second pass empty, which the decoder has to step over.
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < h; y += step[p])
                passOrder.insert(passOrder.end(), idx.begin() + y * w, idx.begin() + (y + 1) * w);
        auto data = encode(4, passOrder);
        std::vector<uint8_t> out(idx.size(), 0xEE);
        VecSource src(data);
        auto dec = std::make_unique<LzwDecoder>();
        ASSERT_EQ(LzwDecoder::kDone, dec->decode(4, w, h, true, out.data(), w, src, nullptr));
        EXPECT_EQ(idx, out) << h;
    }
}

TEST(GifLzw, RefusesCodesBeyondTheTableAndBadSizes)
{
    // Clear (100), then code 7 (111) while the next code is 5.
    std::vector<uint8_t> bad = {1, 0x3C, 0};
    std::vector<uint8_t> out(16);
    VecSource src(bad);
    auto dec = std::make_unique<LzwDecoder>();
    EXPECT_EQ(LzwDecoder::kBadCode, dec->decode(2, 4, 4, false, out.data(), 4, src, nullptr));
    // The same decoder is used again after its failure, and the code size alone must make it
    // refuse.
    for (int s : {0, 9, 12}) {
        VecSource again(bad);
        EXPECT_EQ(LzwDecoder::kBadCode, dec->decode(s, 4, 4, false, out.data(), 4, again, nullptr)) << s;
    }
}

TEST(GifLzw, DataEndingEarlyKeepsWhatItDecoded)
{
    auto idx = randomIndices(40, 4, 5, 0);
    auto data = encode(2, idx);
    // Cut after the first sub-block's first 3 bytes, then the terminator.
    std::vector<uint8_t> cut = {3, data[1], data[2], data[3], 0};
    std::vector<uint8_t> out(100, 0xEE);
    VecSource src(cut);
    auto dec = std::make_unique<LzwDecoder>();
    // Missing data is no error: the result is still kDone. Only 40 indices were encoded, so the
    // last of the 100 pixels must keep its prefill.
    EXPECT_EQ(LzwDecoder::kDone, dec->decode(2, 10, 10, false, out.data(), 10, src, nullptr));
    EXPECT_EQ(idx[0], out[0]);
    EXPECT_EQ(0xEE, out[99]);
}
