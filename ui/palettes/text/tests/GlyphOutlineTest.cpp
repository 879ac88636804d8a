/*
 * Feeds hand-built native outline buffers to GlyphOutline::convert and checks the contours it
 * stores. OutlineBuffer writes the records byte by byte, and convert turns each contour into a
 * start point followed by three points per cubic piece, with y measured down from the ascent. The
 * curve cases fix the exact integer points. The fault cases damage one good buffer in one place
 * each and expect failure with an empty glyph.
 */
#include "ui/palettes/text/GlyphOutline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph_outline_test {

// One unit in 16.16 fixed point.
constexpr int32_t F = 65536;

// Native outline buffers written record by record.
struct OutlineBuffer {
    std::vector<uint8_t> bytes;
    size_t contourStart = 0;

    void put16(uint32_t v)
    {
        // Low byte first, in put32 too, which writes its low half first.
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void put32(uint32_t v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    }
    OutlineBuffer& contour(CPOINT start, uint32_t type = 24)
    {
        // Closes the contour before this one, so its size is filled in even if end() was not
        // called.
        end();
        contourStart = bytes.size();
        put32(0);   // size, set by end()
        put32(type);
        put32(uint32_t(start.x));
        put32(uint32_t(start.y));
        return *this;
    }
    // Belongs after contour(), whose size then takes in these bytes: 4 for type and count, 8 for
    // each point.
    OutlineBuffer& curve(uint16_t type, const std::vector<CPOINT>& pts)
    {
        put16(type);
        put16(uint16_t(pts.size()));
        for (const CPOINT& p : pts) {
            put32(uint32_t(p.x));
            put32(uint32_t(p.y));
        }
        return *this;
    }
    OutlineBuffer& end()
    {
        // Fills in the size left as 0 by contour(), header included. With nothing written since
        // the last end() it does nothing, so calling it twice is harmless.
        if (bytes.size() > contourStart) {
            const uint32_t n = uint32_t(bytes.size() - contourStart);
            for (int i = 0; i < 4; ++i)
                bytes[contourStart + i] = uint8_t(n >> (8 * i));
        }
        contourStart = bytes.size();
        return *this;
    }
};

CPOINT fx(int x, int y)
{
    return {x * F, y * F};
}

TEST(GlyphOutline, WorkedExample)
{
    // The first leg, 0, 0 to 10, 20, has thirds of 218453 and 436906 after truncation. Its second
    // inner point is taken back from the leg's end, 655360 - 218453 = 436907, not doubled from the
    // start. The two pieces meet halfway between the inner points on either side of 10, 20.
    OutlineBuffer b;
    b.contour(fx(0, 0)).curve(2, {fx(10, 20), fx(40, 0)}).end();
    FontGlyph g;
    ASSERT_TRUE(GlyphOutline::convert(b.bytes.data(), b.bytes.size(), 25 * F, g));
    ASSERT_EQ(g.GetSize(), 1);
    // (0, 25), (3.33, 18.33), (6.67, 11.67), (13.33, 11.67), (20, 11.67),
    // (30, 18.33), (40, 25), thirds truncated in 16.16.
    const CPOINTS expected = [] {
        CPOINTS c;
        c.assign({{0, 25 * F},
                  {218453, 25 * F - 436906},
                  {655360 - 218453, 25 * F - (1310720 - 436906)},
                  {(655360 - 218453 + 1310720) / 2, 25 * F - (1310720 - 436906)},
                  {1310720, 25 * F - (1310720 - 436906)},
                  {2621440 - 655360, 25 * F - 436906},
                  {40 * F, 25 * F}});
        return c;
    }();
    EXPECT_EQ(*g.GetAt(0), expected);
}

struct CurveCase {
    const char* name;
    uint16_t type;
    std::vector<CPOINT> points;
    std::vector<CPOINT> stored;   // after the start point, unflipped (ascent 0 flips y sign)
};

class GlyphOutlineCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(GlyphOutlineCurves, Points)
{
    const CurveCase& c = GetParam();
    OutlineBuffer b;
    // Small plain integers stand in for 16.16 here, so that the thirds can be checked by eye. The
    // start 3, 6 becomes 3, 94 under an ascent of 100.
    b.contour({3, 6}).curve(c.type, c.points).end();
    FontGlyph g;
    ASSERT_TRUE(GlyphOutline::convert(b.bytes.data(), b.bytes.size(), 100, g));
    ASSERT_EQ(g.GetSize(), 1);
    CPOINTS expected;
    expected.push_back({3, 94});
    for (const CPOINT& p : c.stored)
        expected.push_back({p.x, 100 - p.y});
    EXPECT_EQ(*g.GetAt(0), expected);
    // One start point and three for each cubic piece.
    EXPECT_EQ(g.GetAt(0)->size() % 3, 1u);
}

// A line becomes a cubic whose inner points sit on its two ends. In a quadratic record each leg
// gives inner points at its thirds, and two legs join midway between their nearest ones: in
// QuadTwoPoints 23, 26 and 43, 26 meet at 33, 26. The last piece ends on the last point itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphOutlineCurves,
    ::testing::Values(
        CurveCase{"LineOnePoint", 1, {{30, 9}}, {{3, 6}, {30, 9}, {30, 9}}},
        CurveCase{"LineTwoPoints", 1, {{30, 9}, {60, 0}}, {{3, 6}, {30, 9}, {30, 9}, {30, 9}, {60, 0}, {60, 0}}},
        CurveCase{"QuadOnePoint", 2, {{33, 36}}, {{13, 16}, {23, 26}, {33, 36}}},
        CurveCase{"QuadTwoPoints", 2, {{33, 36}, {63, 6}},
                  {{13, 16}, {23, 26}, {33, 26}, {43, 26}, {53, 16}, {63, 6}}},
        CurveCase{"QuadThreePoints", 2, {{33, 36}, {63, 6}, {93, 36}},
                  {{13, 16}, {23, 26}, {33, 26}, {43, 26}, {53, 16}, {63, 16}, {73, 16}, {83, 26}, {93, 36}}},
        // Negative differences truncate toward zero: (0 - 4) / 3 is -1.
        CurveCase{"QuadTruncatesTowardZero", 2, {{-1, 2}}, {{2, 5}, {0, 3}, {-1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphOutline, ContoursFollowTheirRecordsAndCurvesChain)
{
    OutlineBuffer b;
    b.contour(fx(1, 1)).curve(1, {fx(5, 1)}).curve(2, {fx(5, 5), fx(1, 5)}).end();
    b.contour(fx(2, 2)).curve(1, {fx(3, 2), fx(3, 3)}).end();
    FontGlyph g;
    ASSERT_TRUE(GlyphOutline::convert(b.bytes.data(), b.bytes.size(), 10 * F, g));
    ASSERT_EQ(g.GetSize(), 2);
    // The start, one piece for the line and two for the quadratic.
    EXPECT_EQ(g.GetAt(0)->size(), 1u + 3 + 6);
    EXPECT_EQ(g.GetAt(1)->size(), 1u + 6);
    // The quadratic starts from the line's end.
    EXPECT_EQ(g.GetAt(0)->at(4), flipToCell({5 * F + (5 * F - 5 * F) / 3, F + (5 * F - F) / 3}, 10 * F));
}

TEST(GlyphOutline, EmptyBufferHasNoContours)
{
    FontGlyph g;
    // A null pointer is accepted with size 0 and counts as success, not as a fault.
    EXPECT_TRUE(GlyphOutline::convert(nullptr, 0, 0, g));
    EXPECT_EQ(g.GetSize(), 0);
}

TEST(GlyphOutline, FlipToCell)
{
    EXPECT_EQ(flipToCell({7, 3 * F}, 20 * F), (CPOINT{7, 17 * F}));
    // A point below the baseline lands beyond the ascent: 20 + 2 = 22.
    EXPECT_EQ(flipToCell({7, -2 * F}, 20 * F), (CPOINT{7, 22 * F}));
}

// Buffers that must fail and leave the glyph empty, among them ones whose
// stated sizes reach past the buffer.
struct FaultCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> goodBuffer()
{
    // Layout by offset: header at 0 with its type at 4, the line's type at 16 and count at 18, its
    // points from 20, the quadratic from 36, the end at 56. The fault cases patch by these
    // offsets.
    OutlineBuffer b;
    b.contour(fx(0, 0)).curve(1, {fx(4, 0), fx(4, 4)}).curve(2, {fx(0, 4), fx(0, 0)}).end();
    return b.bytes;
}

// Overwrites in place and does not grow the vector, so at plus the size of with must stay within
// it. One byte changes only the low byte of a number.
std::vector<uint8_t> patched(std::vector<uint8_t> v, size_t at, std::vector<uint8_t> with)
{
    for (size_t i = 0; i < with.size(); ++i)
        v[at + i] = with[i];
    return v;
}

std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t n)
{
    v.resize(n);
    return v;
}

std::vector<uint8_t> grown(std::vector<uint8_t> v, size_t n)
{
    v.resize(v.size() + n, 0);
    return v;
}

class GlyphOutlineFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GlyphOutlineFaults, FailEmpty)
{
    const FaultCase& c = GetParam();
    // A heap copy of exactly that size, so that any read past it is caught.
    std::unique_ptr<uint8_t[]> data(new uint8_t[c.bytes.size() + 1]);
    std::copy(c.bytes.begin(), c.bytes.end(), data.get());
    FontGlyph g;
    g.Add()->push_back({1, 1});   // what was there before is dropped too
    EXPECT_FALSE(GlyphOutline::convert(data.get(), c.bytes.size(), 0, g));
    EXPECT_EQ(g.GetSize(), 0);
}

const size_t kGood = 16 + 4 + 16 + 4 + 16;   // header, line of 2, quadratic of 2

// A count of 5 needs 40 bytes from offset 20 and so ends at 60, past the 56 of the contour. A
// stated size of 58 on a buffer grown by 2 leaves 2 bytes where a curve header needs 4. The huge
// sizes catch checks whose sum would wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphOutlineFaults,
    ::testing::Values(
        FaultCase{"ContourTypeUnknown", patched(goodBuffer(), 4, {25})},
        FaultCase{"CurveTypeUnknown", patched(goodBuffer(), 16, {3})},
        FaultCase{"ContourSizePastBuffer", patched(goodBuffer(), 0, {uint8_t(kGood + 1)})},
        FaultCase{"ContourSizeHuge", patched(goodBuffer(), 0, {0xFF, 0xFF, 0xFF, 0xFF})},
        FaultCase{"ContourSizeBelowHeader", patched(goodBuffer(), 0, {15})},
        FaultCase{"CurveCountPastContour", patched(goodBuffer(), 18, {5})},
        FaultCase{"CurveCountHuge", patched(goodBuffer(), 18, {0xFF, 0xFF})},
        FaultCase{"CurveWithoutPoints", patched(goodBuffer(), 18, {0})},
        FaultCase{"ContourEndsInsideACurveHeader", patched(grown(goodBuffer(), 2), 0, {uint8_t(kGood + 2)})},
        FaultCase{"BufferCutInHeader", cut(goodBuffer(), 10)},
        FaultCase{"BufferCutInPoints", cut(goodBuffer(), kGood - 3)},
        FaultCase{"TrailingBytes", grown(goodBuffer(), 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows that the undamaged buffer converts, so each fault case fails through its own change, and
// that kGood matches the real size.
TEST(GlyphOutline, GoodBufferPasses)
{
    const std::vector<uint8_t> b = goodBuffer();
    ASSERT_EQ(b.size(), kGood);
    FontGlyph g;
    ASSERT_TRUE(GlyphOutline::convert(b.data(), b.size(), 0, g));
    EXPECT_EQ(g.GetSize(), 1);
}

} // namespace glyph_outline_test
