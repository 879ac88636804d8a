// Two-tone and posterise against plain whole-image references, and the
// automatic correction's curve as a table.
#include <algorithm>
#include <cmath>
#include <functional>

#include "EngineFixtures.h"
#include "filters/engines/tone/AutoCorrection.h"
#include "filters/engines/tone/FilterNichi.h"
#include "filters/engines/tone/FilterPostalization.h"

namespace QV::filtertest {
namespace {

// The weights add up to 256, so the shift by 8 gives back the range 0 to 255: a grey of 128 stays
// 128 and white stays 255.
int lum8(const Planes& p, int x, int y)
{
    const Planes& q = p;
    return (((q.at(0, x, y) >> 8) * 77) + ((q.at(1, x, y) >> 8) * 150) + ((q.at(2, x, y) >> 8) * 29)) >> 8;
}

// One row per ordered method, 2 to 7, read as [y * 4 + x]. Each row holds 1 to 16 once, which is
// what makes the number of white pixels in a cell follow the darkness.
const int kPattern[6][16] = {
    {15, 13, 16, 14, 7, 5, 8, 6, 11, 9, 12, 10, 3, 1, 4, 2},
    {4, 8, 13, 10, 12, 1, 5, 15, 14, 9, 3, 7, 6, 16, 11, 2},
    {5, 9, 13, 7, 16, 1, 3, 11, 12, 4, 2, 15, 8, 14, 10, 6},
    {10, 11, 12, 13, 9, 2, 3, 14, 8, 1, 4, 15, 7, 6, 5, 16},
    {1, 9, 3, 13, 12, 5, 11, 7, 4, 10, 2, 14, 15, 8, 16, 6},
    {6, 15, 8, 3, 10, 1, 7, 13, 14, 5, 16, 4, 9, 12, 2, 11},
};

// Two-tone over the whole layer, straight from its rules.
Planes referenceNichi(Planes p, int method, int level, Point origin)
{
    // 257 takes an 8-bit level to 16 bits: 128 becomes 32896, and 255 would become 65535.
    const int thr = std::clamp(level, 1, 254) * 257;
    // Hand in one or three planes. Methods other than 0 give back anything but three planes
    // unchanged, while method 0 treats all but a single plane as three.
    if (method != 0 && p.n != 3)
        return p;
    if (method == 0 && p.n == 1) {
        // The comparison is strict: a value equal to the threshold turns black.
        for (auto& v : p.c[0])
            v = thr < v ? 0xFFFF : 0;
        return p;
    }
    if (method == 0) {
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                // These weights also add up to 256 but differ from those of lum8, and they act on
                // the full 16 bits; the largest sum, 256 x 65535, fits an int.
                const int l = (76 * p.at(0, x, y) + 151 * p.at(1, x, y) + 29 * p.at(2, x, y)) >> 8;
                p.at(0, x, y) = p.at(1, x, y) = p.at(2, x, y) = thr < l ? 0xFFFF : 0;
            }
        return p;
    }
    if (method == 1) {
        // Processing order k runs from the right end of the row.
        std::vector<int> E(p.w, 0), e(p.w, 0);
        // E holds the errors of the row above and e those of the current one. e is not cleared
        // between rows, as a pixel reads only the entries already written in its own row.
        for (int y = 0; y < p.h; ++y) {
            for (int k = 0; k < p.w; ++k) {
                const int x = p.w - 1 - k;
                auto Ek = [&](int i) { return E[p.w - 1 - i]; };
                auto ek = [&](int i) { return e[p.w - 1 - i]; };
                int sum;
                // The neighbours' weights are 1/4 for the pixel just processed and for the two
                // above at k and k + 1, and 1/8 for the one processed before it and the one above
                // at k - 1: 1 in all. Neighbours outside the row are left out, so the edges get
                // less.
                if (k == 0)
                    sum = Ek(0) + (p.w > 1 ? Ek(1) : 0);
                else if (k == 1)
                    sum = ek(0) + Ek(0) / 2 + Ek(1) + (k + 1 < p.w ? Ek(2) : 0);
                else
                    sum = ek(k - 1) + (ek(k - 2) + Ek(k - 1)) / 2 + Ek(k) + (k + 1 < p.w ? Ek(k + 1) : 0);
                // With no error from above, a first pixel of 200 turns white and leaves 200 - 255
                // = -55; a second of 200 then gets -55 / 4 = -13 and counts as 187.
                const int v = lum8(p, x, y) + sum / 4;
                uint16_t o;
                if (v > 128) {
                    o = 0xFFFF;
                    // An overshoot past white is dropped, not passed on, so errors stay between
                    // -255 and 128.
                    e[x] = v > 255 ? 0 : v - 255;
                } else {
                    o = 0;
                    e[x] = std::max(v, -255);
                }
                p.at(0, x, y) = p.at(1, x, y) = p.at(2, x, y) = o;
            }
            E = e;
        }
        return p;
    }
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const int l = lum8(p, x, y);
            // Darkness runs from 16 for black to 0 for white: 128 gives 8 and 254 gives 1. Without
            // the case for 255, white would also give 1, and the pixel at the pattern's entry 1
            // would turn black.
            const int d = l == 255 ? 0 : 16 - l / 16;
            // Image positions, not layer ones, choose the entry, so layers at different offsets
            // share one grid. The second remainder brings negative positions into range: -1
            // becomes 3.
            const int iy = ((origin.y + y) % 4 + 4) % 4, ix = ((origin.x + x) % 4 + 4) % 4;
            const uint16_t o = d < kPattern[method - 2][iy * 4 + ix] ? 0xFFFF : 0;
            p.at(0, x, y) = p.at(1, x, y) = p.at(2, x, y) = o;
        }
    return p;
}

// prepare makes a layer and hands back its planes, a test runs the filter and builds what it wants
// from those planes, and expectLayer compares the two.
class ToneEngines : public FrameworkTest {
protected:
    void TearDown() override
    {
        // The worker count is put back so that no later test inherits this one's.
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    // A random layer of the size; its planes before the run.
    Planes prepare(int w, int h, uint32_t seed)
    {
        makeDocument(w, h);
        fillRandom(layer, seed);
        return planesOf(layer);
    }
    // Checks the layer against the reference where selected, unchanged elsewhere.
    void expectLayer(const Planes& want, const Planes& before, const Rect* sel, const char* what)
    {
        Planes got = planesOf(layer);
        int bad = 0;
        for (int ch = 0; ch < got.n && bad < 5; ++ch)
            for (int y = 0; y < got.h && bad < 5; ++y)
                for (int x = 0; x < got.w && bad < 5; ++x) {
                    const bool in = !sel || (x >= sel->left && x <= sel->right && y >= sel->top && y <= sel->bottom);
                    const uint16_t exp = in ? want.at(ch, x, y) : before.at(ch, x, y);
                    if (got.at(ch, x, y) != exp) {
                        ADD_FAILURE() << what << " at " << x << "," << y << " ch " << ch << ": " << got.at(ch, x, y)
                                      << " want " << exp;
                        ++bad;
                    }
                }
    }
};

struct Size {
    int w, h;
};
const Size kSizes[] = {{1, 1}, {63, 65}, {200, 130}, {2000, 70}, {70, 2000}};

TEST_F(ToneEngines, TwoToneEveryMethodAndSizeMatchesThePlainRulesAtAnyWorkerCount)
{
    for (const Size s : kSizes)
        for (int method = 0; method <= 7; ++method) {
            // Every worker count starts from the same layer: the reference
            // is made again only if it differs.
            Planes lastBefore, want;
            for (int workers : {1, 3, 8}) {
                setWorkerCount(workers);
                // The seed depends on the method and not on the worker count, so the three runs of
                // a method see the same pixels.
                const Planes before = prepare(s.w, s.h, 7 + method);
                const int level = 40 + method * 25;
                if (workers == 1 || before.c != lastBefore.c) {
                    want = referenceNichi(before, method, level, Point(0, 0));
                    lastBefore = before;
                }
                auto* f = new FilterNichiWithData();
                f->method = method;
                // The filter takes a 16-bit threshold, the reference an 8-bit level that it
                // multiplies itself. Levels run from 40 to 215, inside the reference's limits.
                f->threshold = level * 257;
                run(f);
                EXPECT_EQ(engine->pushed.size(), 1u);
                const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " method " +
                                         std::to_string(method) + " workers " + std::to_string(workers);
                expectLayer(want, before, nullptr, what.c_str());
            }
        }
}

// A single channel chosen as the target is thresholded as a grey image at
// any threshold, even out of the usual range; the luminance methods leave
// it alone, as every method (or an unknown one) leaves a four-channel layer.
TEST_F(ToneEngines, TwoToneOnOneChannelPlaneAndFourChannels)
{
    for (const Size s : {Size{63, 65}, Size{200, 130}, Size{70, 300}})
        for (int workers : {1, 3})
            for (int thr : {-1, 0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 70000}) {
                setWorkerCount(workers);
                const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " workers " +
                                         std::to_string(workers) + " threshold " + std::to_string(thr);
                const Planes before = prepare(s.w, s.h, 5);
                engine = std::make_unique<StepEngine>(layer->channel(1));
                engine->display = data;
                auto* f = new FilterNichiWithData();
                f->method = FilterNichi::Threshold;
                f->threshold = thr;
                run(f);
                Planes want = before;
                // Written out here because referenceNichi would clamp the level: at -1 even 0
                // turns white, and from 0xFFFF up nothing does. Only plane 1 may change.
                for (auto& v : want.c[1])
                    v = thr < v ? 0xFFFF : 0;
                expectPlanes(layer, want, "one plane, " + what);
            }
    for (int method : {0, 1, 2, 7, 9}) {
        makeDocument(130, 70);
        const int slot = layer->appendChannelSlot();
        layer->setChannelSlot(slot, new FBitmap16Bit(130, 70, 1));
        ASSERT_EQ(layer->channelCount(), 4);
        fillRandom(layer, 9 + method);
        const Planes before = planesOf(layer);
        // Both counts use one layer, which works because each run has to leave it as it was.
        for (int workers : {1, 3}) {
            setWorkerCount(workers);
            auto* f = new FilterNichiWithData();
            f->method = method;
            run(f);
            expectPlanes(layer, before, "four channels, method " + std::to_string(method));
        }
    }
    makeDocument(63, 65);
    fillRandom(layer, 4);
    const Planes before = planesOf(layer);
    engine = std::make_unique<StepEngine>(layer->channel(0));
    engine->display = data;
    auto* f = new FilterNichiWithData();
    f->method = FilterNichi::FirstPattern;
    run(f);
    expectPlanes(layer, before, "one plane, pattern");
}

TEST_F(ToneEngines, TwoToneInsideAHardSelectionAndAtALayerOffset)
{
    for (int method : {0, 1, 3}) {
        Planes before = prepare(150, 140, 3);
        layer->offset = Point(3, 2);
        before = planesOf(layer);
        Rect sel;
        sel.set(10, 37, 140, 120, false);
        // The selection is in image coordinates: the layer's pixel (x, y) is the image's (x + 3, y + 2).
        selectRect(sel.left + 3, sel.top + 2, sel.right + 3, sel.bottom + 2);
        auto* f = new FilterNichiWithData();
        f->method = method;
        run(f);
        // The run covers the layer's part inside the image; the selection
        // only limits what is written back, so the diffusion runs there.
        Rect region = sel;
        // Each diffused pixel depends on errors from above and from the right, so the reference
        // must start at the top right corner of the covered part, here 147 x 138 pixels, and not
        // at the selection's. The other methods judge each pixel alone, and the selection's 131 x
        // 84 are enough.
        if (method == 1)
            region.set(0, 0, 150 - 3 - 1, 140 - 2 - 1, false);
        Planes part;
        part.w = region.right - region.left + 1;
        part.h = region.bottom - region.top + 1;
        part.n = 3;
        part.c.assign(3, std::vector<uint16_t>(static_cast<size_t>(part.w) * part.h));
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < part.h; ++y)
                for (int x = 0; x < part.w; ++x)
                    part.at(c, x, y) = before.at(c, x + region.left, y + region.top);
        // The pattern's origin is the region's corner in image coordinates: for the selection 13,
        // 39, which is column 1, row 3 of the pattern. The filter's threshold is not set, so 128
        // here has to match its default.
        const Planes r = referenceNichi(part, method, 128, Point(region.left + 3, region.top + 2));
        Planes want = before;
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < part.h; ++y)
                for (int x = 0; x < part.w; ++x)
                    want.at(c, x + region.left, y + region.top) = r.at(c, x, y);
        expectLayer(want, before, &sel, ("selection, method " + std::to_string(method)).c_str());
    }
}

TEST_F(ToneEngines, TwoToneAndPosteriseUnderASoftSelection)
{
    for (int method = 0; method <= 7; ++method) {
        makeDocument(130, 97);
        fillRandom(layer, 40 + method);
        const std::vector<uint16_t> cov = softSelection(root.get());
        const Planes before = planesOf(layer);
        auto* f = new FilterNichiWithData();
        f->method = method;
        run(f);
        // The reference is made for the whole layer as if all of it were selected; the coverage
        // comes in only in the comparison.
        expectWhereCovered(layer, referenceNichi(before, method, 128, Point(0, 0)), before, cov,
                           "soft, method " + std::to_string(method));
    }
    makeDocument(130, 97);
    fillRandom(layer, 3);
    const std::vector<uint16_t> cov = softSelection(root.get());
    const Planes before = planesOf(layer);
    Planes want = before;
    const float step = 65536.0f / 7;
    // The expected values come from map itself, so this checks the selection handling; map's own
    // numbers are checked in PosteriseEveryLevelAtAndAroundEachStep.
    for (auto& ch : want.c)
        for (auto& v : ch)
            v = FilterPostalization::map(v, 7, step);
    run(new FilterPostalizationWithData(7));
    expectWhereCovered(layer, want, before, cov, "soft, posterise");
}

TEST_F(ToneEngines, OrderedDitherOfMidGreyWhitensHalfOfEveryCell)
{
    for (int method = 2; method <= 7; ++method) {
        makeDocument(64, 64);
        layer->offset = Point(1, 3);
        // 0x8080 has luminance 128 and darkness 8, so entries 9 to 16 turn white, eight of
        // sixteen. The offset moves the pattern within a cell, but the cell still holds each entry
        // once.
        for (int c = 0; c < 3; ++c)
            layer->channel(c)->fill(ChannelValues(ChannelValues::OneValue{}, 0x8080), false);
        auto* f = new FilterNichiWithData();
        f->method = method;
        run(f);
        for (int cy = 0; cy < 64; cy += 4)
            for (int cx = 0; cx < 64; cx += 4) {
                int white = 0;
                for (int y = cy; y < cy + 4; ++y)
                    for (int x = cx; x < cx + 4; ++x)
                        white += layer->channel(1)->valueAt(Point(x, y)) == 0xFFFF;
                ASSERT_EQ(white, 8) << method << " cell " << cx << "," << cy;
            }
    }
}

TEST_F(ToneEngines, PatternEntriesFollowImagePositionsAndDarknessTable)
{
    EXPECT_EQ(FilterNichi::patternAt(2, 0, 0), 15);
    EXPECT_EQ(FilterNichi::patternAt(2, -1, -1), 2);   // (3, 3)
    // Read as x 1, y 2 this is entry 5; with the two swapped it would be 7.
    EXPECT_EQ(FilterNichi::patternAt(7, 5, 6), 5);     // (1, 2)
    // 8 is past the last pattern and gives 0, which no pattern holds.
    EXPECT_EQ(FilterNichi::patternAt(8, 0, 0), 0);
    EXPECT_EQ(FilterNichi::darkness(0), 16);
    EXPECT_EQ(FilterNichi::darkness(128), 8);
    EXPECT_EQ(FilterNichi::darkness(254), 1);
    EXPECT_EQ(FilterNichi::darkness(255), 0);
}

TEST_F(ToneEngines, PosteriseEveryLevelAtAndAroundEachStep)
{
    for (int levels = 2; levels <= 255; ++levels) {
        const float step = 65536.0f / static_cast<float>(levels);
        for (int k = 0; k < levels; ++k) {
            // The lowest integer in band k. For 5 levels the step is 13107.2, so band 1 starts at
            // 13108: 13107 still maps to 0 and 13108 to 65535 / 4 = 16383.
            const int edge = static_cast<int>(std::ceil(k * static_cast<double>(step)));
            for (int s : {edge - 1, edge, edge + 1}) {
                if (s < 0 || s > 65535)
                    continue;
                const int q = static_cast<int>(std::floor(static_cast<float>(s) / step));
                const int want = q * 65535 / (levels - 1);
                ASSERT_EQ(FilterPostalization::map(static_cast<uint16_t>(s), levels, step), want) << levels << " " << s;
            }
        }
        EXPECT_EQ(FilterPostalization::map(65535, levels, step), 65535) << levels;
        EXPECT_EQ(FilterPostalization::map(0, levels, step), 0) << levels;
    }
    const float two = 65536.0f / 2;
    EXPECT_EQ(FilterPostalization::map(0x7FFF, 2, two), 0);
    EXPECT_EQ(FilterPostalization::map(0x8000, 2, two), 0xFFFF);
}

TEST_F(ToneEngines, PosteriseThroughTheFrameMatchesTheMapAtAnyWorkerCount)
{
    for (const Size s : kSizes)
        for (int levels : {2, 5, 16, 255})
            for (int workers : {1, 8}) {
                setWorkerCount(workers);
                Planes want = prepare(s.w, s.h, 11 + levels);
                const Planes before = want;
                const float step = 65536.0f / static_cast<float>(levels);
                // Here the formula is written out and map is not called, so the frame and the map
                // are checked together.
                for (auto& ch : want.c)
                    for (auto& v : ch)
                        v = static_cast<uint16_t>(static_cast<int>(std::floor(static_cast<float>(v) / step)) * 65535 / (levels - 1));
                run(new FilterPostalizationWithData(levels));
                expectLayer(want, before, nullptr, ("posterise " + std::to_string(levels)).c_str());
            }
}

struct CurveCase {
    const char* name;
    std::function<void(int32_t*)> fill;
    int lo, hi;
};

TEST(AutoCorrectionCurve, RangeAndCurveFromHistograms)
{
    // The range reaches one bin past the outermost ones that count, kept within 0 and 255: a
    // single bin at 100 gives 99 to 101, one at 0 gives 0 to 1.
    const CurveCase cases[] = {
        {"no pixel", [](int32_t*) {}, 0, 255},
        {"one bin at 100", [](int32_t* b) { b[100] = 1000; }, 99, 101},
        {"one bin at 0", [](int32_t* b) { b[0] = 1000; }, 0, 1},
        {"one bin at 255", [](int32_t* b) { b[255] = 1000; }, 254, 255},
        {"fewer than 200 pixels", [](int32_t* b) { b[10] = 1; b[200] = 1; }, 9, 201},
        {"spread", [](int32_t* b) { for (int i = 0; i < 256; ++i) b[i] = 100; }, 0, 255},
        {"gap at the ends", [](int32_t* b) { for (int i = 40; i <= 240; ++i) b[i] = 50; }, 39, 241},
        {"thin tails are cut", [](int32_t* b) {
             // Out of 101,002 pixels the single ones at 5 and 250 do not widen the range.
             for (int i = 50; i <= 150; ++i) b[i] = 1000;
             b[5] = 1; b[250] = 1; }, 49, 151},
        {"tall bin stops the scan", [](int32_t* b) {
             // 40 pixels in bin 20, out of 101,040, do count and put the low end at 19.
             for (int i = 50; i <= 150; ++i) b[i] = 1000;
             b[20] = 40; }, 19, 151},
    };
    for (const CurveCase& c : cases) {
        int32_t bins[256] = {};
        c.fill(bins);
        const AutoCorrection a = AutoCorrection::fromHistogram(bins);
        EXPECT_EQ(a.lo, c.lo) << c.name;
        EXPECT_EQ(a.hi, c.hi) << c.name;
        for (int i = 0; i < 256; ++i) {
            // The two outer tests come first, so the division is reached only with lo <= i < hi
            // and never by 0. For 99 to 101, bin 100 gives 255 / 2 = 127, times 257 = 32639.
            const int want = i < a.lo ? 0 : i >= a.hi ? 0xFFFF : (255 * (i - a.lo) / (a.hi - a.lo)) * 257;
            ASSERT_EQ(a.curve[i], want) << c.name << " " << i;
        }
    }
}

TEST(AutoCorrectionCurve, TheQuotientIsExact)
{
    // A range of 200 levels: 1.275 x 40 = 51, not 50 (floating) nor 40 (integer factor).
    int32_t bins[256] = {};
    for (int i = 20; i < 220; ++i)
        bins[i] = 10;
    // lo 19, hi 220: a span of 201; build the span of 200 directly instead.
    AutoCorrection a = AutoCorrection::fromHistogram(bins);
    EXPECT_EQ(a.lo, 19);
    EXPECT_EQ(a.hi, 220);
    int32_t flat[256] = {};
    flat[0] = 0;
    // Bins 1 to 199 put the ends at 0 and 200, one bin outside on either side.
    for (int i = 1; i <= 199; ++i)
        flat[i] = 1000;
    a = AutoCorrection::fromHistogram(flat);
    ASSERT_EQ(a.lo, 0);
    ASSERT_EQ(a.hi, 200);
    EXPECT_EQ(a.curve[40], 51 * 257);
    // 255 x 199 / 200 is 253.7, cut to 253.
    EXPECT_EQ(a.curve[199], 253 * 257);
}

TEST_F(ToneEngines, AutoCorrectionAppliesItsCurveToEveryChannel)
{
    int32_t bins[256] = {};
    for (int i = 60; i <= 180; ++i)
        bins[i] = 100;
    const AutoCorrection a = AutoCorrection::fromHistogram(bins);
    // f is kept for inspection and for the expected values; the run gets a filter of its own, as f
    // stays with its unique_ptr.
    std::unique_ptr<Pinsel::FilterToneCurve> f(a.makeFilter());
    EXPECT_EQ(f->channel, -1);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(f->curve[i], a.curve[i]) << i;
    Planes want = prepare(90, 70, 17);
    for (auto& ch : want.c)
        for (auto& v : ch)
            v = f->map(v);
    run(a.makeFilter());
    expectPlanes(layer, want, "automatic correction");
}

} // namespace
} // namespace QV::filtertest
