/*
 * Checks the arithmetic, clipping and storage of a 16-bit mask buffer that holds either one
 * uniform value or an array of samples. Uniform buffers are built by the constructor, and expand
 * gives them samples that a test can fill. Expected results are exact numbers, so a change in
 * rounding shows up at once. Many checks also ask hasSamples, because an operation that can stay
 * uniform must not allocate. The last test swaps the raw allocator to see what a failed expansion
 * leaves behind.
 */
#include "engine/bitmap/MaskBuffer.h"

#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/tiles/Memory.h"

namespace {

using QV::MaskBuffer;
using QV::Point;
using QV::Rect;

// Reads through at, which answers for a uniform buffer as well as for one with samples.
std::vector<uint16_t> row(const MaskBuffer& b, int y)
{
    std::vector<uint16_t> r;
    for (int x = 0; x < b.width; ++x)
        r.push_back(b.at(x, y));
    return r;
}

MaskBuffer withRow(std::vector<uint16_t> values)
{
    MaskBuffer b(static_cast<int>(values.size()), 1, 0);
    // Creates the storage before it is written. The buffer has samples afterwards even when the
    // values are equal, so tests can force that form.
    b.expand();
    for (size_t i = 0; i < values.size(); ++i)
        b.data[i] = values[i];
    return b;
}

TEST(MaskBuffer, Scale)
{
    MaskBuffer b = withRow({1, 2, 3});
    // Scaling by 0 needs no samples: they are dropped and the uniform value 0 takes their place.
    b.scale(0);
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(b.changed, 0);
    MaskBuffer u(4, 4, 0xFFFF);
    u.scale(0xFFFF);
    EXPECT_EQ(u.value, 0xFFFF);
    u.scale(0x8000);
    // Full coverage yields the scale itself; a plain (0xFFFF * 0x8000) >> 16 would give 0x7FFF.
    EXPECT_EQ(u.value, 0x8000);
    EXPECT_FALSE(u.hasSamples());
    // Odd count: the first sample alone, then pairs.
    MaskBuffer odd = withRow({0xFFFF, 0xFFFF, 0xFFFF, 0, 0});
    // Cleared so that the check below shows scale setting it.
    odd.changed = 0;
    odd.scale(100);
    // A full sample becomes exactly 100 only when its pair partner is full too. The first sample
    // stands alone and gets (0xFFFF * 100) >> 16 = 99; samples 1 and 2 form a full pair and get
    // 100.
    EXPECT_EQ(row(odd, 0), (std::vector<uint16_t>{99, 100, 100, 0, 0}));
    EXPECT_EQ(odd.changed, 1);
    MaskBuffer even = withRow({0xFFFF, 0xFFFF, 0xFFFF, 5});
    even.scale(100);
    // With an even count pairing starts at sample 0, so now the third sample is paired with 5 and
    // drops to 99.
    EXPECT_EQ(row(even, 0), (std::vector<uint16_t>{100, 100, 99, 0}));
}

// Every part of buffers whose samples pair up across rows and part edges,
// at odd and even counts, equals the same part of the whole buffer scaled.
TEST(MaskBuffer, CopyScaledEqualsThePartOfTheScaledWhole)
{
    const uint16_t values[] = {0, 0xFFFF, 0xFFFF, 0x1234, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0x8000, 0xFFFF, 1, 0xFFFF};
    const uint16_t scales[] = {0, 1, 100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    // Odd widths let a pair cross a row end, and odd counts leave the first sample alone. In 5 x 2
    // sample 4 pairs with sample 5 on the next row.
    const struct {
        int w, h;
    } sizes[] = {{3, 3}, {4, 3}, {5, 2}, {1, 5}, {4, 4}};
    for (const auto& size : sizes) {
        MaskBuffer whole(size.w, size.h, 0);
        whole.expand();
        for (int64_t i = 0; i < whole.sampleCount(); ++i)
            whole.data[i] = values[i % 12];
        for (const uint16_t v : scales) {
            // Scaling works in place, so each scale starts from a fresh copy.
            MaskBuffer scaled = whole;
            scaled.scale(v);
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x)
                    for (int h = 1; y + h <= size.h; ++h)
                        for (int w = 1; x + w <= size.w; ++w) {
                            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " v " << v << " part "
                                                            << x << "," << y << " " << w << "x" << h);
                            MaskBuffer part(0, 0, 0);
                            // The part starts empty and has to take its size from the call. A
                            // sample's partner is found by its place in the whole: the 1 x 1 part
                            // at (4, 0) of the 5 x 2 buffer, scaled by 100, must give 99, because
                            // its partner outside the part is 0.
                            part.copyScaled(whole, x, y, w, h, v);
                            ASSERT_EQ(part.width, w);
                            ASSERT_EQ(part.height, h);
                            for (int r = 0; r < h; ++r)
                                for (int c = 0; c < w; ++c)
                                    ASSERT_EQ(part.at(c, r), scaled.at(x + c, y + r));
                        }
        }
    }
    // A uniform source stays uniform, scaled as scale would.
    MaskBuffer flat(6, 6, 0xFFFF), part(0, 0, 0);
    part.copyScaled(flat, 1, 2, 3, 2, 0x4000);
    EXPECT_FALSE(part.hasSamples());
    EXPECT_EQ(part.value, 0x4000);
    EXPECT_EQ(part.width, 3);
    EXPECT_EQ(part.height, 2);
}

TEST(MaskBuffer, Multiply)
{
    MaskBuffer a = withRow({0xFFFF, 0xFFFF, 0x8000, 0x8000});
    MaskBuffer o = withRow({7, 9, 0x8000, 0xFFFF});
    a.multiply(o);
    // A full sample passes the other value through unchanged: 0xFFFF with 7 gives 7, and 0x8000
    // with 0xFFFF stays 0x8000. Otherwise the product is shifted down: 0x8000 * 0x8000 >> 16 =
    // 0x4000.
    EXPECT_EQ(row(a, 0), (std::vector<uint16_t>{7, 9, 0x4000, 0x8000}));
    MaskBuffer u(4, 1, 0xFFFF);
    u.multiply(MaskBuffer(4, 1, 0x1234));
    EXPECT_EQ(u.value, 0x1234);
    // A smaller other buffer is never read past its end.
    MaskBuffer big(8, 8, 5), small(2, 2, 0);
    small.expand();
    big.multiply(small);
    EXPECT_FALSE(big.hasSamples());
}

TEST(MaskBuffer, CopyRectClips)
{
    MaskBuffer src(40, 10, 0);
    src.expand();
    // Each sample holds its own index, y * 40 + x, so a copy from a wrong position cannot match by
    // chance.
    for (int i = 0; i < 400; ++i)
        src.data[i] = static_cast<uint16_t>(i);
    MaskBuffer dst(30, 10, 0xAAAA);
    // The first point is the source, the second the destination. Ten columns fall off the left, so
    // the source start moves to x 10 and only columns 0 to 9 are written.
    dst.copyRect(Point(0, 0), Point(-10, 5), 20, 2, src);
    EXPECT_EQ(dst.at(0, 5), src.at(10, 0));
    EXPECT_EQ(dst.at(9, 5), src.at(19, 0));
    EXPECT_EQ(dst.at(10, 5), 0xAAAA);
    EXPECT_EQ(dst.at(0, 6), src.at(10, 1));
    EXPECT_EQ(dst.at(0, 7), 0xAAAA);
    // Entirely outside: nothing, not even storage.
    MaskBuffer d2(5, 5, 1);
    // The destination starts at x 5 in a buffer 5 wide, just past its last column.
    d2.copyRect(0, 0, 5, 0, 3, 3, src);
    EXPECT_FALSE(d2.hasSamples());
    d2.copyRect(0, 0, -100, -100, 1000, 1000, src);   // the source point lands past the source
    EXPECT_FALSE(d2.hasSamples());
    // Clipping two rows and columns at the destination moves the source start to (2, 2); the
    // oversized width and height are cut to the 5 x 5 buffer.
    d2.copyRect(0, 0, -2, -2, 1000, 1000, src);
    EXPECT_EQ(d2.at(0, 0), src.at(2, 2));
    EXPECT_EQ(d2.at(4, 4), src.at(6, 6));
    // A uniform source of the same value changes nothing.
    MaskBuffer d3(5, 5, 7);
    d3.copyRect(0, 0, 0, 0, 5, 5, MaskBuffer(5, 5, 7));
    EXPECT_FALSE(d3.hasSamples());
    // A different value in part of the buffer forces samples, and those outside the 2 x 2 area
    // must take over the old uniform 7.
    d3.copyRect(0, 0, 1, 1, 2, 2, MaskBuffer(5, 5, 8));
    EXPECT_EQ(d3.at(1, 1), 8);
    EXPECT_EQ(d3.at(0, 0), 7);
    EXPECT_EQ(d3.at(3, 3), 7);
}

// Overlapping moves inside one buffer read every sample before writing it,
// through copyRect and through merge with any full coverage.
TEST(MaskBuffer, OverlappingMovesAgreeAcrossEntryPoints)
{
    // Shifts right, left, down, up and along the diagonal both ways, so that neither a forward nor
    // a backward copy order can pass by luck.
    struct Case {
        int sx, sy, dx, dy;
    } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        auto fresh = [] {
            MaskBuffer b(4, 4, 0);
            b.expand();
            for (int i = 0; i < 16; ++i)
                b.data[i] = static_cast<uint16_t>(i + 1);
            return b;
        };
        MaskBuffer before = fresh();
        MaskBuffer viaCopy = fresh();
        viaCopy.copyRect(c.sx, c.sy, c.dx, c.dy, 3, 3, viaCopy);
        MaskBuffer viaUniform = fresh();
        // Full coverage is given once as a uniform value and once, below, as samples; both must
        // behave like a plain copy.
        viaUniform.merge(c.sx, c.sy, c.dx, c.dy, 0, 0, 3, 3, viaUniform, MaskBuffer(4, 4, 0xFFFF));
        MaskBuffer cover(4, 4, 0);
        cover.expand();
        for (int i = 0; i < 16; ++i)
            cover.data[i] = 0xFFFF;
        MaskBuffer viaSamples = fresh();
        viaSamples.merge(c.sx, c.sy, c.dx, c.dy, 0, 0, 3, 3, viaSamples, cover);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                bool inside = x >= c.dx && x < c.dx + 3 && y >= c.dy && y < c.dy + 3;
                // Inside the target area the expected sample is traced back to its source in the
                // untouched copy; outside it the old sample has to survive.
                uint16_t expect = inside ? before.at(x - c.dx + c.sx, y - c.dy + c.sy) : before.at(x, y);
                EXPECT_EQ(viaCopy.at(x, y), expect) << c.sx << c.sy << c.dx << c.dy;
                EXPECT_EQ(viaUniform.at(x, y), expect);
                EXPECT_EQ(viaSamples.at(x, y), expect);
            }
    }
    MaskBuffer r = withRow({1, 2, 3, 4});
    r.copyRect(0, 0, 1, 0, 3, 1, r);
    // Copying forward without care would read samples already overwritten and give 1, 1, 1, 1.
    EXPECT_EQ(row(r, 0), (std::vector<uint16_t>{1, 1, 2, 3}));
}

TEST(MaskBuffer, MergeCases)
{
    MaskBuffer src = withRow({100, 200, 300, 400});
    MaskBuffer d = withRow({0, 0, 0, 0});
    // Zero coverage leaves the destination as it was, whatever the source holds.
    d.merge(0, 0, 0, 0, 0, 0, 4, 1, src, MaskBuffer(4, 1, 0));
    EXPECT_EQ(row(d, 0), (std::vector<uint16_t>{0, 0, 0, 0}));
    d.merge(0, 0, 0, 0, 0, 0, 4, 1, src, MaskBuffer(4, 1, 0x8000));
    EXPECT_EQ(d.at(1, 0), (200u * 0x8001u) >> 16);
    MaskBuffer u(4, 1, 0x1000);
    u.merge(0, 0, 0, 0, 0, 0, 1, 1, MaskBuffer(4, 1, 0x3000), MaskBuffer(4, 1, 0x8000));
    EXPECT_FALSE(u.hasSamples());
    // About half of the difference 0x2000 is added, 0x1000 after the shift, so the value becomes
    // 0x2000.
    EXPECT_EQ(u.value, 0x1000 + ((0x2000 * 0x8001) >> 16));
    // Falling values use the floor shift.
    MaskBuffer f(1, 1, 0x3000);
    f.merge(0, 0, 0, 0, 0, 0, 1, 1, MaskBuffer(1, 1, 0x1000), MaskBuffer(1, 1, 0x8000));
    // The difference is -0x2000; times 0x8001 it comes to slightly below -0x1000 after the shift,
    // and rounding down makes it -0x1001. Truncating toward zero would give -0x1000.
    EXPECT_EQ(f.value, 0x3000 - 0x1001);
}

TEST(MaskBuffer, MergeClipsThreePoints)
{
    MaskBuffer src(10, 1, 0), cov(10, 1, 0xFFFF), dst(10, 1, 0);
    src.expand();
    for (int i = 0; i < 10; ++i)
        src.data[i] = static_cast<uint16_t>(10 + i);
    cov.expand();
    // The coverage point is the third one. Its -3 cuts the first three columns, and source and
    // destination must move with it to stay aligned: column 3 reads source sample 3, which is 13.
    dst.merge(Point(0, 0), Point(0, 0), Point(-3, 0), 10, 1, src, cov);
    // Every point moved 3 right, rows 3 shorter.
    EXPECT_EQ(dst.at(0, 0), 0);
    EXPECT_EQ(dst.at(3, 0), 13);
    EXPECT_EQ(dst.at(9, 0), 19);
}

TEST(MaskBuffer, Accumulate)
{
    MaskBuffer self(2, 2, 0x8000), src(2, 2, 0x8000), out(2, 2, 0);
    self.expand();
    src.expand();
    self.accumulate(0, 0, 0, 0, 0, 0, 2, 2, src, out, true);
    // Coverage adds up as a + b - a * b: 0x8000 + 0x8000 - 0x4000 = 0xC000.
    EXPECT_EQ(self.at(1, 1), 0xC000);
    // The output is the source's share of the new total: 0x8000 / 0xC000 is two thirds, or 0xAAAA.
    EXPECT_EQ(out.at(1, 1), 0xAAAA);
    // Uniform forms give the same values.
    MaskBuffer s2(2, 2, 0x8000), o2(2, 2, 0);
    s2.accumulate(0, 0, 0, 0, 0, 0, 2, 2, MaskBuffer(2, 2, 0x8000), o2, true);
    EXPECT_FALSE(s2.hasSamples());
    EXPECT_EQ(s2.value, 0xC000);
    EXPECT_EQ(o2.value, 0xAAAA);
    // Source uniform 0: the output becomes 0, this is not changed.
    MaskBuffer s3(2, 2, 0x1234), o3(2, 2, 9);
    // Given samples of 9 first, to show that both the old values and their storage are replaced.
    o3.expand();
    s3.accumulate(0, 0, 0, 0, 0, 0, 2, 2, MaskBuffer(2, 2, 0), o3, true);
    EXPECT_FALSE(o3.hasSamples());
    EXPECT_EQ(o3.value, 0);
    EXPECT_EQ(s3.value, 0x1234);
    // Into an empty buffer: it takes the source, the output marks coverage.
    MaskBuffer s4(4, 1, 0), o4(4, 1, 0);
    MaskBuffer src4 = withRow({0, 5, 0xFFFF, 7});
    s4.accumulate(0, 0, 0, 0, 0, 0, 4, 1, src4, o4, true);
    EXPECT_EQ(row(s4, 0), (std::vector<uint16_t>{0, 5, 0xFFFF, 7}));
    // Where this buffer was 0 the source makes up the whole total, so its share is full even for
    // 5. Where the source is 0 the share is 0, with no division by an empty total.
    EXPECT_EQ(row(o4, 0), (std::vector<uint16_t>{0, 0xFFFF, 0xFFFF, 0xFFFF}));
    // Without update this buffer keeps its samples.
    MaskBuffer s5 = withRow({0x4000, 0, 0xFFFF, 0x8000}), o5(4, 1, 0);
    s5.accumulate(0, 0, 0, 0, 0, 0, 4, 1, withRow({0x4000, 0x4000, 0x4000, 0}), o5, false);
    EXPECT_EQ(row(s5, 0), (std::vector<uint16_t>{0x4000, 0, 0xFFFF, 0x8000}));
    // The share is still computed as if the buffer had been updated: over 0 the source is
    // everything, over 0xFFFF it is 0x4000 of a full total, and a source of 0 gives 0.
    EXPECT_EQ(o5.at(1, 0), 0xFFFF);
    EXPECT_EQ(o5.at(2, 0), 0x4000);
    EXPECT_EQ(o5.at(3, 0), 0);
}

TEST(MaskBuffer, SetRect)
{
    MaskBuffer b(8, 8, 5);
    // An empty rectangle selects nothing, so the former 5 becomes 0 without samples.
    b.setRect(Point(0, 0), Rect());
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.value, 0);
    Rect r;
    r.set(10, 10, 17, 17, false);
    // The point is where the buffer's corner lies in the rectangle's coordinates. Rectangles
    // include their last pixel, so 10 to 17 covers the 8 x 8 buffer exactly and it can stay
    // uniform.
    b.setRect(Point(10, 10), r);
    EXPECT_EQ(b.value, 0xFFFF);
    EXPECT_FALSE(b.hasSamples());
    r.set(12, 11, 13, 20, false);
    // Columns 12 to 13 become 2 to 3. Rows 11 to 20 become 1 to 10 and are cut at the buffer's
    // last row, 7.
    b.setRect(Point(10, 10), r);
    ASSERT_TRUE(b.hasSamples());
    EXPECT_EQ(b.at(2, 1), 0xFFFF);
    EXPECT_EQ(b.at(3, 7), 0xFFFF);
    EXPECT_EQ(b.at(1, 1), 0);
    EXPECT_EQ(b.at(4, 1), 0);
    EXPECT_EQ(b.at(2, 0), 0);
    EXPECT_EQ(b.changed, 1);
    r.set(100, 100, 200, 200, false);
    // A rectangle that misses the buffer drops the samples from the step before and leaves uniform
    // 0.
    b.setRect(Point(10, 10), r);
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.value, 0);
}

TEST(MaskBuffer, CopyIsDeep)
{
    MaskBuffer a = withRow({1, 2});
    MaskBuffer b(a);
    // Writing through the copy must not reach the original, so the two cannot share storage.
    b.data[0] = 9;
    EXPECT_EQ(a.data[0], 1);
    MaskBuffer c(1, 1, 0);
    // Assignment also replaces the size: the 1 x 1 target becomes 2 x 1 with storage of its own.
    c = a;
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.at(1, 0), 2);
}

// The bytes needed for 1001 x 1000 samples of two bytes each. The unusual size singles out the
// expansion under test, so other allocations still succeed.
constexpr size_t kRefused = 1001u * 1000u * 2u;
void* refusing(size_t size) { return size == kRefused ? nullptr : std::malloc(size); }
void* plainRealloc(void* p, size_t size) { return std::realloc(p, size); }

TEST(MaskBuffer, OutOfMemoryLeavesBufferAsItWas)
{
    QV::resetAllocatorForTest();
    QV::RawAllocator old = QV::setRawAllocator({refusing, plainRealloc});
    MaskBuffer b(1001, 1000, 0x1234);
    int code = 0;
    bool badAlloc = false;
    try {
        // Writing 7 into part of a uniform 0x1234 buffer requires samples, so this copy asks for
        // the refused block.
        b.copyRect(0, 0, 0, 0, 5, 5, MaskBuffer(5, 5, 7));
    } catch (const QV::Err& e) {
        code = e.code();
        try {
            // Rethrows the same exception object with its full type, to show that a handler for
            // std::bad_alloc catches it as well.
            throw;
        } catch (const std::bad_alloc&) {
            badAlloc = true;
        }
    }
    // The old allocator is put back before the checks, so they and the tests that follow run with
    // normal allocation.
    QV::setRawAllocator(old);
    QV::resetAllocatorForTest();
    EXPECT_EQ(code, 100001);
    EXPECT_TRUE(badAlloc);
    // The failed copy must leave no trace: still uniform, same value, and not marked as changed.
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.value, 0x1234);
    EXPECT_EQ(b.changed, 0);
}

} // namespace
