#include "imagelib/formats/common/RowPack.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace tarv::fmt;

namespace {

// Lengths around the word-wise loops' steps and their tails. Buffers are
// sized exactly, so a byte read or written past the run trips the sanitizer.
const int kLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 33, 64, 65};

std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

std::vector<RGB32_t> randomPixels(int n, unsigned seed)
{
    std::vector<RGB32_t> v(static_cast<size_t>(n));
    auto b = randomBytes(size_t(n) * 4, seed);
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = RGB32_t{b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]};
    return v;
}

// Exact-size heap copies (a vector of size 0 has no storage to overrun).
template <class T>
std::unique_ptr<T[]> exact(const std::vector<T>& v)
{
    std::unique_ptr<T[]> p(new T[v.size() ? v.size() : 1]);
    std::copy(v.begin(), v.end(), p.get());
    return p;
}

} // namespace

TEST(RowPack, SamplesToPixels)
{
    for (int n : kLengths) {
        SCOPED_TRACE(n);
        auto rgb = randomBytes(size_t(n) * 3, unsigned(n));
        auto rgba = randomBytes(size_t(n) * 4, unsigned(n) + 100);
        auto s3 = exact(rgb);
        auto s4 = exact(rgba);
        std::unique_ptr<RGB32_t[]> o3(new RGB32_t[size_t(std::max(n, 1))]);
        std::unique_ptr<RGB32_t[]> o4(new RGB32_t[size_t(std::max(n, 1))]);
        rgbToPixels(s3.get(), o3.get(), n);
        rgbaToPixels(s4.get(), o4.get(), n);
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = &rgb[size_t(i) * 3];
            const uint8_t* q = &rgba[size_t(i) * 4];
            ASSERT_EQ((RGB32_t{p[2], p[1], p[0], 255}), o3[size_t(i)]) << i;
            ASSERT_EQ((RGB32_t{q[2], q[1], q[0], q[3]}), o4[size_t(i)]) << i;
        }
    }
}

TEST(RowPack, PixelsToSamples)
{
    for (int n : kLengths) {
        SCOPED_TRACE(n);
        auto px = randomPixels(n, unsigned(n) + 7);
        auto in = exact(px);
        std::vector<uint8_t> bgr(size_t(n) * 3), rgb(size_t(n) * 3);
        auto dBgr = exact(bgr);
        auto dRgb = exact(rgb);
        pixelsToBgr(in.get(), dBgr.get(), n);
        pixelsToRgb(in.get(), dRgb.get(), n);
        for (int i = 0; i < n; ++i) {
            const RGB32_t& p = px[size_t(i)];
            ASSERT_EQ(p.b, dBgr[size_t(i) * 3]) << i;
            ASSERT_EQ(p.g, dBgr[size_t(i) * 3 + 1]) << i;
            ASSERT_EQ(p.r, dBgr[size_t(i) * 3 + 2]) << i;
            ASSERT_EQ(p.r, dRgb[size_t(i) * 3]) << i;
            ASSERT_EQ(p.g, dRgb[size_t(i) * 3 + 1]) << i;
            ASSERT_EQ(p.b, dRgb[size_t(i) * 3 + 2]) << i;
        }
    }
}

TEST(RowPack, PackingIntoTheMiddleOfARowLeavesItsNeighbours)
{
    const int n = 9;
    auto px = randomPixels(n, 3);
    std::vector<uint8_t> row(3 * 13, 0xAB);
    pixelsToBgr(px.data(), row.data() + 6, n);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(0xAB, row[i]) << i;
    for (size_t i = 6 + 3 * n; i < row.size(); ++i)
        EXPECT_EQ(0xAB, row[i]) << i;
}

TEST(RowPack, FillOutside)
{
    const RGB32_t v = RGB32_t::fromWord(0x00FFFFFFu);
    const RGB32_t kept{1, 2, 3, 4};
    struct Case {
        int64_t from, to;
        int firstKept, endKept;   // the pixels left alone: [firstKept, endKept)
    };
    const Case cases[] = {
        {0, 10, 0, 10},          // the whole run is inside
        {3, 7, 3, 7},            // a middle part
        {0, 0, 0, 0},            // nothing inside
        {-5, 4, 0, 4},           // inside part starts before the run
        {6, 40, 6, 10},          // and ends after it
        {12, 20, 0, 0},          // entirely after the run
        {5, 2, 0, 0},            // an empty range
        {INT64_C(-3000000000), INT64_C(3000000000), 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        std::vector<RGB32_t> buf(10, kept);
        fillOutside(buf.data(), 10, c.from, c.to, v);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(i >= c.firstKept && i < c.endKept ? kept : v, buf[size_t(i)]) << i;
    }
}

TEST(RowPack, ClipRun)
{
    struct Case {
        int x, count;
        int64_t width;
        int64_t wantX;
        int wantFirst, wantN;
    };
    const Case cases[] = {
        {0, 10, 10, 0, 0, 10},       // the whole row
        {-4, 18, 10, 0, 4, 10},      // past both sides
        {3, 4, 10, 3, 0, 4},         // inside
        {8, 5, 10, 8, 0, 2},         // past the right side
        {-3, 3, 10, 0, 0, 0},        // ends where the row starts
        {10, 4, 10, 0, 0, 0},        // starts where the row ends
        {INT32_MIN, 5, 10, 0, 0, 0}, // far to the left
        {INT32_MAX - 2, 100, INT64_C(1) << 40, INT32_MAX - 2, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " +" << c.count << " in " << c.width);
        const RowSpan s = clipRun(c.x, c.count, c.width);
        EXPECT_EQ(c.wantN, s.n);
        if (c.wantN > 0) {
            EXPECT_EQ(c.wantX, s.x);
            EXPECT_EQ(c.wantFirst, s.first);
        }
    }
}

TEST(RowPack, StoreIndicesClipsAndLimits)
{
    std::vector<uint8_t> row(8, 0xEE);
    const uint8_t run[] = {1, 2, 3, 200, 5, 6};
    // Starts two columns left of the row: 3, 200, 5, 6 land in columns 0-3.
    EXPECT_EQ(4, storeIndices(row.data(), 8, -2, 6, run, 16));
    const std::vector<uint8_t> want = {3, 0, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(want, row);
    EXPECT_EQ(0, storeIndices(row.data(), 8, 8, 6, run, 16));
    EXPECT_EQ(want, row);
}
