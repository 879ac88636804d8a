/*
 * Checks how the resampler is set up and kept (modes, target sizes, index maps, fetch counts,
 * state after a failed allocation), then checks the image-buffer resampler against a scalar model.
 * The tile tests build a Resampler on a fake node and hand it a callback that serves synthetic
 * tiles, counts them, or fails the test if called. The memory tests swap the raw allocator for the
 * life of one object, so that object's scope decides which calls run short. The buffer tests work
 * out each expected pixel down the columns first, then along the row, and compare exact values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/tiles/Err.h"
#include "engine/host/CacheViewBase.h"
#include "engine/host/ResampleImageBuffer.h"
#include "engine/host/Resampler.h"
#include "engine/host/tests/ResamplerReference.h"

namespace QV {
namespace {

using QV::testing::FakeNode;

// A whole-number mode needs both axes to agree: {3, 3} magnifies by 3, while {2, 1} is general.
// Reduction by 15 still counts and 1/16 is general already. The match has some tolerance, since 1
// / (1 + 5e-7) is taken as a reduction by 1.
TEST(ResamplerSetup, ModesNeedExactScales)
{
    struct Case {
        double x, y;
        int mode, factor;
    };
    const Case cases[] = {
        {1, 1, Resampler::ModeIdentity, 0},        {0.5, 0.5, Resampler::ModeReduceByN, 2},
        {1.0 / 15, 1.0 / 15, Resampler::ModeReduceByN, 15}, {1.0 / 16, 1.0 / 16, Resampler::ModeGeneral, 0},
        {3, 3, Resampler::ModeMagnifyByN, 3},      {2, 1, Resampler::ModeGeneral, 0},
        {1 / (1 + 5e-7), 1 / (1 + 5e-7), Resampler::ModeReduceByN, 1}, {1.5, 1.5, Resampler::ModeGeneral, 0},
    };
    FakeNode node(300, 200);
    for (const Case& c : cases) {
        Resampler r(&node, c.x, c.y, false, false, true);
        EXPECT_EQ(r.mode(), c.mode) << c.x << "," << c.y;
        // The factor is compared in the two ByN modes only; the 0 in the other rows is filler.
        if (c.mode == Resampler::ModeReduceByN || c.mode == Resampler::ModeMagnifyByN) {
            EXPECT_EQ(r.factor(), c.factor) << c.x;
        }
    }
}

// Fractional target sizes round up: 100 * 0.3333333 is 33.33333 and gives 34 rows, while 300 / 3
// stays at 100.
TEST(ResamplerSetup, TargetSizesAndMaps)
{
    FakeNode node(300, 100);
    Resampler third(&node, 1.0 / 3, 0.3333333, false, false, true);
    EXPECT_EQ(third.targetWidth(), 100);
    EXPECT_EQ(third.targetHeight(), 34);

    FakeNode small(10, 1);
    // Smooth magnification lines up the end pixels: column i lies at i * 9 / 29, so column 29
    // lands exactly on source 9 with phase 0. A source one pixel high has no second row to mix
    // with, so its three target rows all map to index 0.
    Resampler smooth(&small, 3.0, 3.0, true, false, true);
    EXPECT_EQ(smooth.xMap(0).sourceIndex, 0);
    EXPECT_EQ(smooth.xMap(0).phase, 0);
    EXPECT_EQ(smooth.xMap(29).sourceIndex, 9);
    EXPECT_EQ(smooth.xMap(29).phase, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(smooth.yMap(i).sourceIndex, 0);
        EXPECT_EQ(smooth.yMap(i).phase, 0);
    }
    // Entries from the target size on point past the source.
    EXPECT_EQ(smooth.xMap(30).sourceIndex, 10);
    // Without smoothing the index is i / 3 and the remainder becomes sixteenths, rounded down:
    // entries 3, 4 and 5 share source 1 with phases 0, 5 and 10.
    Resampler copy(&small, 3.0, 3.0, false, false, true);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(copy.xMap(i).sourceIndex, i / 3) << i;
        EXPECT_EQ(copy.xMap(i).phase, (i % 3) * 16 / 3) << i;
    }
}

TEST(ResamplerSetup, UnusableSizesAndScalesLeaveItEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        int w, h;
        double x, y;
    };
    // Zero, negative, NaN and infinite scales, empty sources, a target of over a million columns
    // (65535 * 16.1) and a vanishingly small scale must all end in the same empty state.
    const Case cases[] = {{100, 100, 0, 1}, {100, 100, -1, -1}, {100, 100, nan, 1}, {100, 100, 1, inf},
                          {0, 100, 1, 1},   {100, 0, 2, 2},     {65535, 10, 16.1, 1}, {100, 100, 1e-300, 1e-300}};
    for (const Case& c : cases) {
        FakeNode node(c.w, c.h);
        // Construction uses scale 2, so the pair under test arrives through setScales and update.
        Resampler r(&node, 2, 2, false, false, true);
        r.setScales(c.x, c.y);
        r.update();
        EXPECT_TRUE(r.isEmpty()) << c.w << "x" << c.h << " " << c.x;
        EXPECT_EQ(r.tileCols(), 0);
        PixBlkRGB colour;
        // Non-zero fills go in, so the zeros checked below must have been written by the call
        // itself.
        colour.setFill(1234);
        PixBlk16 mask(77);
        int fetches = 0;
        r.resampleTileFrom(Point(0, 0), colour, mask, [&](PixBlkRGB&, PixBlk16&, const Point&) { ++fetches; });
        EXPECT_EQ(fetches, 0);
        EXPECT_TRUE(mask.isUniform());
        EXPECT_EQ(mask.fill, 0);
        EXPECT_EQ(colour.red.fill, 0);
        EXPECT_TRUE(colour.blue.isUniform());
    }
}

// 100 * 1.5 gives 150 pixels, which take the tile origins 0, 64 and 128, so 192 is the first one
// past the target. The callback fails the test when called: such a tile must be answered without
// reading the source.
TEST(ResamplerSetup, TileOutsideTheTargetClearsColoursToo)
{
    FakeNode node(100, 100);
    Resampler r(&node, 1.5, 1.5, false, false, true);
    PixBlkRGB colour;
    colour.setFill(999);
    PixBlk16 mask(5);
    r.resampleTileFrom(Point(192, 0), colour, mask, [](PixBlkRGB&, PixBlk16&, const Point&) { FAIL(); });
    EXPECT_EQ(mask.fill, 0);
    EXPECT_EQ(colour.green.fill, 0);
}

// Counts the fetches of each source tile.
struct CountingFetch {
    QV::testing::SyntheticSource src;
    std::map<std::pair<int, int>, int> counts;
    int total = 0;
    // The returned function holds a pointer to this object, so the object must stay in place for
    // as long as the function is used.
    Resampler::Fetch fn()
    {
        return [this](PixBlkRGB& c, PixBlk16& m, const Point& o) {
            ++counts[{o.x, o.y}];
            ++total;
            src.tile(c, m, o);
        };
    }
};

TEST(ResamplerSetup, TheWindowFetchesEachSourceTileOnceAlongARow)
{
    // Modes with a window (integer reductions fetch their n x n tiles).
    for (double s : {1.5, 0.75, 2.0, 3.0, 1.0 / 16, 0.3}) {
        FakeNode node(2100, 300);
        Resampler r(&node, s, s, true, true, true);
        CountingFetch f;
        auto fetch = f.fn();
        PixBlkRGB colour;
        PixBlk16 mask;
        // Going left to right lets the window keep source tiles that neighbouring target tiles
        // share. A tile dropped too early would be fetched again and show a count of 2.
        for (int tx = 0; tx < r.tileCols(); ++tx)
            r.resampleTileFrom(Point(tx * 64, 0), colour, mask, fetch);
        for (const auto& [tile, n] : f.counts)
            EXPECT_EQ(n, 1) << "scale " << s << " tile " << tile.first << "," << tile.second;
        // The same tile again fetches nothing; an invalidation fetches afresh.
        const int before = f.total;
        // The window still stands at the last tile of the row, so asking for it again needs no new
        // source tiles.
        const Point last((r.tileCols() - 1) * 64, 0);
        r.resampleTileFrom(last, colour, mask, fetch);
        EXPECT_EQ(f.total, before) << s;
        // The first call reports that there was something to drop; the second finds nothing left
        // and returns false.
        EXPECT_TRUE(r.invalidateSourceCache());
        EXPECT_FALSE(r.invalidateSourceCache());
        r.resampleTileFrom(last, colour, mask, fetch);
        EXPECT_GT(f.total, before) << s;
    }
}

// Flattens mask, red, green and blue into 4 * 4096 samples. A uniform tile is written out from its
// fill, so it compares equal to a tile that stores the same values in a block.
std::vector<uint16_t> samplesOf(const PixBlkRGB& c, const PixBlk16& m)
{
    std::vector<uint16_t> out;
    for (const PixBlk16* b : {&m, &c.red, &c.green, &c.blue})
        for (int i = 0; i < 4096; ++i)
            out.push_back(b->hasBlock() ? b->data()[i] : b->fill);
    return out;
}

// Every raw allocation after the first `allowed` fails, until disarmed.
class ExhaustedMemory {
public:
    // The count is set before the hooks go in, because the first allocation through them already
    // uses it up.
    explicit ExhaustedMemory(long allowed)
    {
        resetAllocatorForTest();
        left() = allowed;
        old_ = setRawAllocator({alloc, realloc});
    }
    ExhaustedMemory(const ExhaustedMemory&) = delete;
    ExhaustedMemory& operator=(const ExhaustedMemory&) = delete;
    // The former allocator goes back first, so the reset that follows leaves the tests after this
    // one with working memory.
    ~ExhaustedMemory()
    {
        setRawAllocator(old_);
        resetAllocatorForTest();
    }

private:
    // The hooks are static functions with no object to look at, so the count is static too. Two of
    // these objects alive at once would share it.
    static long& left()
    {
        static long n = 0;
        return n;
    }
    // The count is compared before it drops: with 2 allowed, the calls see 2, 1, 0 and the third
    // is refused. It then goes on below zero, so later calls are refused as well. Reallocations
    // use up the same count.
    static bool refuse() { return left()-- <= 0; }
    static void* alloc(size_t n) { return refuse() ? nullptr : std::malloc(n); }
    static void* realloc(void* p, size_t n) { return refuse() ? nullptr : std::realloc(p, n); }
    RawAllocator old_;
};

// Moves the point of failure forward one allocation at a time until an update gets through. After
// each failure the old target size and mode must still hold, and the same tile must render to the
// same samples.
TEST(ResamplerSetup, AFailedUpdateLeavesTheResamplerAsItWas)
{
    FakeNode node(900, 700);
    QV::testing::SyntheticSource src;
    auto fetch = [&src](PixBlkRGB& c, PixBlk16& m, const Point& o) { src.tile(c, m, o); };
    PixBlkRGB colour;
    PixBlk16 mask;
    bool completed = false;
    int failures = 0;
    // A fresh resampler is built and rendered with normal memory on each pass, so only the update
    // below can run short. The limit of 400 keeps the loop finite should no update succeed.
    for (long failAt = 0; failAt < 400 && !completed; ++failAt) {
        Resampler r(&node, 1.5, 1.5, true, false, true);
        r.resampleTileFrom(Point(64, 64), colour, mask, fetch);
        const std::vector<uint16_t> before = samplesOf(colour, mask);
        r.setScales(1.0 / 16, 1.0 / 16);
        bool threw = false;
        try {
            // Unwinding destroys this object before the handler runs, so the checks and the second
            // rendering have the normal allocator back.
            ExhaustedMemory failing(failAt);
            r.update();
        } catch (const Err& e) {
            ASSERT_EQ(e.code(), ErrNoMemory);
            threw = true;
        }
        if (!threw) {
            // 900 / 16 is 56.25, which rounds up to 57: the update has really taken the new scale.
            EXPECT_EQ(r.targetWidth(), 57) << failAt;
            completed = true;
            continue;
        }
        ++failures;
        EXPECT_EQ(r.targetWidth(), 1350) << failAt;
        EXPECT_EQ(r.mode(), Resampler::ModeGeneral);
        // The requested scale goes back to 1.5 and the cached source is dropped, so the tile is
        // built afresh from fetched tiles instead of being repeated from the window.
        r.setScales(1.5, 1.5);
        r.invalidateSourceCache();
        r.resampleTileFrom(Point(64, 64), colour, mask, fetch);
        ASSERT_EQ(samplesOf(colour, mask), before) << failAt;
    }
    EXPECT_TRUE(completed);
    // Guards against a sweep that proves little: more than five separate allocations must have
    // failed on the way.
    EXPECT_GT(failures, 5);
}

// A failed resize does not keep the old cache: the count drops to 0 and the error reaches the
// caller. The cache is shared state, so the old size is put back at the end for other tests.
TEST(ResamplerSetup, ATileCacheTheAllocatorCannotGiveLeavesItEmpty)
{
    using View = FBitmap::CacheViewBase;
    const int old = View::tileCacheSize();
    bool threw = false;
    try {
        ExhaustedMemory none(0);
        View::setTileCacheSize(old + 37);
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrNoMemory);
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(displayTileCache.count(), 0);
    View::setTileCacheSize(old);
    EXPECT_EQ(displayTileCache.count(), old);
}

// --- image buffers ---

struct BufferAxis {
    int64_t source, target;
    bool smooth;
    // Gives the source index and the phase in sixteenths, working from the two sizes and not from
    // a scale. For 10 to 3, entry 1 lies at 3.33 and gives {3, 5}, entry 2 lies at 6.67 and gives
    // {6, 10}.
    std::pair<int, int> map(int64_t i) const
    {
        // The entry one past the end closes the last box: it points just past the source with
        // phase 0, so it adds no weight.
        if (i >= target)
            return {static_cast<int>(source), 0};
        if (target == source)
            return {static_cast<int>(i), 0};
        double d;
        if (target < source)
            d = static_cast<double>(i) * source / target;
        else if (source == 1)
            d = 0;
        else if (smooth)
            d = static_cast<double>(i) * (source - 1) / (target - 1);
        else
            d = static_cast<double>(i) * source / target;
        const double w = std::trunc(d);
        return {static_cast<int>(w), static_cast<int>(std::trunc((d - w) * 16))};
    }
};

// With alpha set, values with v % 4 of 0 or 1 become fully transparent or fully opaque, so the
// mask holds both extremes among partial values. Without it each sample is the top 16 bits of v.
MaskBuffer dataBuffer(int w, int h, uint32_t seed, bool alpha)
{
    MaskBuffer b(w, h, 0);
    b.expand();
    for (int i = 0; i < w * h; ++i) {
        const uint32_t v = QV::testing::mixBits(static_cast<uint32_t>(i) * 7919U + seed);
        b.data[i] = alpha && v % 4 == 0 ? 0 : alpha && v % 4 == 1 ? 0xFFFF : static_cast<uint16_t>(v >> 16);
    }
    return b;
}

// Cases read as source width and height, then target width and height, and some shrink one axis
// while enlarging the other. Mask kinds 0 and 1 are uniform at 0 and 40000; kind 2 has samples.
TEST(ResampleImageBuffer, MatchesTheScalarReference)
{
    struct Case {
        int m, h, a, b;
    };
    const Case cases[] = {{64, 64, 64, 64}, {64, 64, 32, 32}, {64, 64, 128, 128}, {1, 1, 5, 3},  {7, 5, 1, 1},
                          {10, 10, 3, 17},  {5, 9, 13, 2},    {1, 6, 1, 6},       {33, 1, 2, 40}};
    for (const Case& c : cases)
        for (bool smooth : {false, true})
            for (int maskKind = 0; maskKind < 3; ++maskKind) {
                ImageBuffer src;
                src.width = c.m;
                src.height = c.h;
                src.red = dataBuffer(c.m, c.h, 1, false);
                src.green = dataBuffer(c.m, c.h, 2, false);
                src.blue = MaskBuffer(c.m, c.h, 4321);
                MaskBuffer mask = maskKind == 2 ? dataBuffer(c.m, c.h, 3, true)
                                                : MaskBuffer(c.m, c.h, maskKind == 0 ? 0 : 40000);
                ImageBuffer dst;
                MaskBuffer dstMask(0, 0, 0);
                resampleImageBuffer(dst, dstMask, src, mask, c.a, c.b, smooth);
                ASSERT_EQ(dst.width, c.a);
                ASSERT_EQ(dstMask.height, c.b);
                const BufferAxis ax{c.m, c.a, smooth}, ay{c.h, c.b, smooth};
                const bool uniform = maskKind != 2;
                auto raw = [&](int x, int y) {
                    QV::testing::RefPixel p;
                    // A uniform mask does not weight the colours: they are mixed as if opaque,
                    // even where the mask value is 0.
                    p.s[0] = uniform ? 0xFFFF : mask.at(x, y);
                    const MaskBuffer* cb[3] = {&src.red, &src.green, &src.blue};
                    for (int k = 0; k < 3; ++k)
                        p.s[k + 1] = x < c.m && y < c.h ? cb[k]->at(x, y) : 0;
                    return p;
                };
                // Resamples source column sx vertically to target row Y; the horizontal step below
                // then mixes these results.
                auto column = [&](int sx, int Y) {
                    auto [s0, p0] = ay.map(Y);
                    if (c.b < c.h) {
                        auto [s1, p1] = ay.map(Y + 1);
                        std::vector<QV::testing::RefPixel> px;
                        // The box runs from s0 to s1 inclusive. For 10 to 3, target 1 takes source
                        // 3 with weight 11, 4 and 5 with 16, and 6 with 10. Past the edge an empty
                        // pixel stands in.
                        for (int r = s0; r <= s1; ++r)
                            px.push_back(r < c.h && sx < c.m ? raw(sx, r) : QV::testing::RefPixel());
                        return QV::testing::refBox(px, p0, p1);
                    }
                    // The last row is mixed with itself, since no row follows it.
                    if (smooth)
                        return QV::testing::refKernel(raw(sx, s0), s0 + 1 < c.h ? raw(sx, s0 + 1) : raw(sx, s0), p0);
                    QV::testing::RefPixel p = raw(sx, s0);
                    // A copied pixel loses its colours where alpha is 0, so the hidden colour of a
                    // transparent pixel must not reach the result.
                    if (p.s[0] == 0)
                        p.s[1] = p.s[2] = p.s[3] = 0;
                    return p;
                };
                for (int Y = 0; Y < c.b; ++Y)
                    for (int X = 0; X < c.a; ++X) {
                        auto [s0, p0] = ax.map(X);
                        QV::testing::RefPixel want;
                        if (c.a < c.m) {
                            auto [s1, p1] = ax.map(X + 1);
                            std::vector<QV::testing::RefPixel> px;
                            for (int k = s0; k <= s1; ++k)
                                px.push_back(k < c.m ? column(k, Y) : QV::testing::RefPixel());
                            want = QV::testing::refBox(px, p0, p1);
                        } else if (smooth) {
                            want = QV::testing::refKernel(column(s0, Y), column(s0 + 1 < c.m ? s0 + 1 : s0, Y), p0);
                        } else {
                            want = column(s0, Y);
                        }
                        const std::string where = std::to_string(c.m) + "x" + std::to_string(c.h) + "->" +
                                                  std::to_string(c.a) + "x" + std::to_string(c.b) + " smooth " +
                                                  std::to_string(smooth) + " mask " + std::to_string(maskKind) +
                                                  " at " + std::to_string(X) + "," + std::to_string(Y);
                        // A uniform mask must come out with its own value, not with the 0xFFFF
                        // used as alpha above.
                        EXPECT_EQ(dstMask.at(X, Y), uniform ? mask.value : want.s[0]) << where;
                        EXPECT_EQ(dst.red.at(X, Y), want.s[1]) << where;
                        EXPECT_EQ(dst.green.at(X, Y), want.s[2]) << where;
                        EXPECT_EQ(dst.blue.at(X, Y), want.s[3]) << where;
                        // Stops at the first wrong pixel; one bad rule would otherwise report
                        // thousands.
                        if (HasFailure())
                            return;
                    }
            }
}

// An image of three uniform planes.
ImageBuffer uniformImage(int w, int h, uint16_t red, uint16_t green, uint16_t blue)
{
    ImageBuffer image;
    image.width = w;
    image.height = h;
    image.red = MaskBuffer(w, h, red);
    image.green = MaskBuffer(w, h, green);
    image.blue = MaskBuffer(w, h, blue);
    return image;
}

// When all planes and the mask are uniform, the result stays uniform and no samples are made,
// whatever the target size.
TEST(ResampleImageBuffer, UniformSourcesAndBadSizes)
{
    ImageBuffer src = uniformImage(20, 10, 100, 200, 300);
    MaskBuffer mask(20, 10, 0xFFFF);
    ImageBuffer dst;
    MaskBuffer dstMask(0, 0, 0);
    resampleImageBuffer(dst, dstMask, src, mask, 7, 33, true);
    EXPECT_FALSE(dst.red.hasSamples());
    EXPECT_EQ(dst.green.value, 200);
    EXPECT_EQ(dstMask.value, 0xFFFF);
    // A mask of another size, or a side below 1, gives uniform 0.
    src.red = dataBuffer(20, 10, 5, false);
    // Red now has samples and dst still holds the previous result, so a uniform 0 shows that the
    // output was replaced.
    MaskBuffer wrong(19, 10, 0xFFFF);
    resampleImageBuffer(dst, dstMask, src, wrong, 7, 33, true);
    EXPECT_FALSE(dst.red.hasSamples());
    EXPECT_EQ(dst.red.value, 0);
    EXPECT_EQ(dstMask.value, 0);
    for (auto [a, b] : {std::pair{0, 5}, std::pair{5, -1}}) {
        resampleImageBuffer(dst, dstMask, src, mask, a, b, false);
        EXPECT_FALSE(dst.red.hasSamples());
        EXPECT_EQ(dst.red.value, 0);
        EXPECT_EQ(dstMask.value, 0);
    }
}

// Uniform colour planes under a mask with samples: the mask is resampled
// all the same, and every plane comes out as it does from expanded planes
// of the same values.
TEST(ResampleImageBuffer, UniformColourUnderAMaskWithSamples)
{
    for (bool smooth : {false, true})
        for (auto [a, b] : {std::pair{7, 5}, std::pair{40, 23}}) {
            // One size shrinks both axes and the other enlarges both. The trace number holds the
            // width and the smooth flag: 71 is width 7 with smoothing.
            SCOPED_TRACE(a * 10 + (smooth ? 1 : 0));
            const MaskBuffer mask = dataBuffer(20, 10, 11, true);
            const ImageBuffer uniform = uniformImage(20, 10, 100, 0, 0xFFFF);
            ImageBuffer expanded = uniform;
            expanded.red.expand();
            expanded.green.expand();
            expanded.blue.expand();
            ImageBuffer fromUniform, fromExpanded;
            MaskBuffer maskUniform(0, 0, 0), maskExpanded(0, 0, 0);
            resampleImageBuffer(fromUniform, maskUniform, uniform, mask, a, b, smooth);
            resampleImageBuffer(fromExpanded, maskExpanded, expanded, mask, a, b, smooth);
            ASSERT_TRUE(maskExpanded.hasSamples());
            // Counts pixels with a non-zero mask, so two wholly transparent results cannot pass as
            // a match.
            int covered = 0;
            for (int y = 0; y < b; ++y)
                for (int x = 0; x < a; ++x) {
                    ASSERT_EQ(maskUniform.at(x, y), maskExpanded.at(x, y)) << x << "," << y;
                    ASSERT_EQ(fromUniform.red.at(x, y), fromExpanded.red.at(x, y)) << x << "," << y;
                    ASSERT_EQ(fromUniform.blue.at(x, y), fromExpanded.blue.at(x, y)) << x << "," << y;
                    covered += maskUniform.at(x, y) ? 1 : 0;
                }
            EXPECT_GT(covered, 0);
        }
}

TEST(ResampleImageBuffer, MaskBufferCompactsOnlyWhenChangedAndFlat)
{
    MaskBuffer b(4, 3, 0);
    b.expand();
    for (int i = 0; i < 12; ++i)
        b.data[i] = 9;
    // The samples are flat, but with changed at 0 compact declines and keeps them; the flag has to
    // be set before it will fold them into one value.
    b.changed = 0;
    EXPECT_FALSE(b.compact());
    EXPECT_TRUE(b.hasSamples());
    b.changed = 1;
    EXPECT_TRUE(b.compact());
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.value, 9);
    b.expand();
    // One differing sample is enough to keep the buffer expanded. The attempt leaves changed at 0,
    // so another call would decline until something sets it again.
    b.data[5] = 1;
    EXPECT_FALSE(b.compact());
    EXPECT_EQ(b.changed, 0);
    b.setUniform(3);
    EXPECT_FALSE(b.hasSamples());
    EXPECT_EQ(b.at(2, 2), 3);
}

} // namespace
} // namespace QV
