// The blur and sharpen configurations: fields per radius, the properties
// a flat image shows, the plain rule (edge factors, grid, interpolation,
// blend) and the same bytes at any worker count.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "BlurReference.h"
#include "EngineFixtures.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/simd/SimdLevel.h"
#include "filters/engines/blur/BlurEngines.h"

namespace QV::filtertest {
namespace {

// 9.9 and 10 lie on either side of the step where the grid begins: a tenth of the radius, cut to a
// whole number, goes from 0 to 1.
const float kRadii[] = {2.0f, 2.5f, 4.9f, 5.0f, 9.9f, 10.0f, 25.0f, 50.0f, 100.0f};

TEST(BlurConfiguration, RadiusKernelGridAndModes)
{
    for (float r : kRadii) {
        FilterShadingGaussWithData g(r);
        FilterShadingEdgeWithData e(r);
        FilterShadingNoEdgeWithData n(r);
        FilterUnSharpMaskWithData u(r);
        int kr = 0;
        // The expected kernel and its reach come from the same static function for all four
        // engines, so this checks that each constructor passes its radius on, not the kernel's
        // numbers.
        const std::vector<int16_t> want = Pinsel::FilterOutFocus3::kernelFor(r, kr);
        const int skip = static_cast<int>(r * 0.1f);
        for (Pinsel::FilterOutFocus3* f : {static_cast<Pinsel::FilterOutFocus3*>(&g), static_cast<Pinsel::FilterOutFocus3*>(&e),
                                           static_cast<Pinsel::FilterOutFocus3*>(&n), static_cast<Pinsel::FilterOutFocus3*>(&u)}) {
            EXPECT_EQ(f->radius, r);
            // The first kernel (radius 2) is replaced by the radius's.
            EXPECT_EQ(f->kernel, want) << r;
            EXPECT_EQ(f->kTop, kr) << r;
            EXPECT_EQ(f->sparseMode, 1);
            EXPECT_EQ(f->skipX, skip) << r;
            EXPECT_EQ(f->skipY, skip) << r;
            EXPECT_EQ(f->kernelDirty, 1);
        }
        // The two edge blurs share edgeMode 1 and differ only in edgeInvert, while plain gauss has
        // edgeMode 0. The unsharp engine is told from gauss by its unsharp flag.
        EXPECT_EQ(g.value, 0);
        EXPECT_EQ(e.value, 1);
        EXPECT_EQ(g.edgeMode, 0);
        EXPECT_EQ(e.edgeMode, 1);
        EXPECT_EQ(e.edgeInvert, 0);
        EXPECT_EQ(n.edgeMode, 1);
        EXPECT_EQ(n.edgeInvert, 1);
        EXPECT_EQ(u.unsharp, 1);
        EXPECT_EQ(g.unsharp, 0);
    }
    // The result is cut, not rounded: 25 gives 2.5 and so 2, and 9.9 gives 0.99 and so 0.
    EXPECT_EQ(FilterShadingBase::skipFor(25.0f), 2);
    EXPECT_EQ(FilterShadingBase::skipFor(9.9f), 0);
    EXPECT_EQ(FilterShadingBase::skipFor(2.0f), 0);
}

TEST(BlurConfiguration, SharpenKernels)
{
    struct Case {
        int level, centre;
    };
    // Levels 1 to 7 give a centre of 23 - 2 * level, so 3 gives 17 and 7 gives 9. Levels outside
    // that range get 23: by the formula 8 would give 7, less than the eight neighbours of -1 take
    // away.
    for (const Case c : {Case{-1, 23}, Case{0, 23}, Case{1, 21}, Case{3, 17}, Case{7, 9}, Case{8, 23}, Case{9, 23}}) {
        FilterSharpEdgeWithData f(c.level);
        ASSERT_EQ(f.kernel.size(), 9u);
        EXPECT_EQ(f.kernel[4], c.centre) << c.level;
        EXPECT_EQ(f.kernel[0], -1);
        EXPECT_EQ(f.edgeMode, 1);
        EXPECT_EQ(f.kernelMergeKind, 2);
        EXPECT_EQ(f.divisorMode, 1);
    }
    std::unique_ptr<Pinsel::FilterSharp> s(makeSharp());
    EXPECT_EQ(s->level, 1);
    EXPECT_EQ(s->kernel[4], 21);
    // The centre of 21 less eight neighbours of 1 leaves 13.
    EXPECT_EQ(s->total, 13);
    EXPECT_EQ(s->kernelMergeKind, 2);
}

class BlurEngines : public FrameworkTest {
protected:
    // The tests change the worker count and the vector form, which are not part of the document.
    // Both are put back here so that a later test does not inherit them.
    void TearDown() override
    {
        setWorkerCount(0);
        resetSimdLevel();
        FrameworkTest::TearDown();
    }
    // Makes a new document each time, so a test can call it again to get the same untouched pixels
    // after an engine has changed the layer.
    void flat(int w, int h, uint16_t v)
    {
        makeDocument(w, h);
        for (int c = 0; c < 3; ++c)
            layer->channel(c)->fill(ChannelValues(ChannelValues::OneValue{}, v), false);
    }
};

const char* nameOf(Blur b)
{
    switch (b) {
    case Blur::Gauss: return "gauss";
    case Blur::EdgeOnly: return "edge-only";
    case Blur::ExceptEdge: return "except-edge";
    default: return "unsharp";
    }
}

// Answers a new engine at each call. The callers hand it straight to run and do not delete it.
Pinsel::Filter* engineOf(Blur b, float r)
{
    switch (b) {
    case Blur::Gauss: return new FilterShadingGaussWithData(r);
    case Blur::EdgeOnly: return new FilterShadingEdgeWithData(r);
    case Blur::ExceptEdge: return new FilterShadingNoEdgeWithData(r);
    default: return new FilterUnSharpMaskWithData(r);
    }
}

// Gradients, two bright squares with hard edges and a little noise: flat,
// soft and hard edges give compass factors across the whole range.
void fillScene(FBitmap* node, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int c = 0; c < node->channelCount(); ++c)
        for (int y = 0; y < node->height; ++y)
            for (int x = 0; x < node->width; ++x) {
                // The slope across grows with the channel, 40, 70 and 100 a pixel, so the channels
                // do not share one picture. At x = 23, y = 0 channel 0 has 8000 + 920, and the
                // bright block adds 30000 for 38920.
                int v = 8000 + x * (40 + 30 * c) + y * 25;
                if ((x / 23 + y / 17) % 5 == 1)
                    v += 30000 - 9000 * c;
                if ((x + y) % 7 == 0)
                    v += static_cast<int>(rng() % 600);
                // The clamp is needed on wide layers: at x = 699 channel 2 reaches at least 77900,
                // which the cast alone would wrap round to a dark value.
                node->channel(c)->setValueAt(Point(x, y), static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)), false);
            }
}

// Rows past the summing block's width, and a selection whose edge cuts
// windows short.
TEST_F(BlurEngines, GaussAndUnsharpWithoutAGridEqualThePlainRule)
{
    // A single pixel, sizes just below and above 64, and rows much longer than the layer is high.
    const std::pair<int, int> sizes[] = {{1, 1}, {63, 65}, {70, 23}, {1100, 7}};
    for (float r : {2.0f, 2.5f, 4.9f, 5.0f, 9.9f})
        for (auto [w, h] : sizes)
            for (bool unsharp : {false, true})
                for (bool selected : {false, true})
                    for (int workers : {1, 3}) {
                        setWorkerCount(workers);
                        makeDocument(w, h);
                        // The seed depends on size and radius but not on the worker count, the
                        // selection or the kind, so those variants all start from the same pixels.
                        fillRandom(layer, static_cast<uint32_t>(w * 31 + h + static_cast<int>(r * 10)));
                        std::vector<uint16_t> sel;
                        if (selected) {
                            // Cuts a different share off each side: 70 by 23 gives columns 14 to
                            // 58 and rows 5 to 19. At 1 by 1 every division gives 0 and the one
                            // pixel stays selected.
                            const int l = w / 5, t = h / 4, rr = w - 1 - w / 6, b = h - 1 - h / 7;
                            selectRect(l, t, rr, b);
                            // The same rectangle as a plain plane for the reference. It stays
                            // empty when the whole layer is rendered.
                            sel.assign(static_cast<size_t>(w) * h, 0);
                            for (int y = t; y <= b; ++y)
                                for (int x = l; x <= rr; ++x)
                                    sel[static_cast<size_t>(y) * w + x] = 0xFFFF;
                        }
                        const Blur kind = unsharp ? Blur::Unsharp : Blur::Gauss;
                        // Has to come before run, which changes the layer in place; afterwards the
                        // source samples are gone.
                        const Planes want = referenceBlur(planesOf(layer), r, kind, sel);
                        run(engineOf(kind, r));
                        expectPlanes(layer, want,
                                     std::string(unsharp ? "unsharp" : "gauss") + " radius " + std::to_string(r) + " " +
                                         std::to_string(w) + "x" + std::to_string(h) + (selected ? " selected" : "") +
                                         " workers " + std::to_string(workers));
                    }
}

// The summed form in each vector form, at the radii that take it (on the
// grid too): rows of lengths around the vector widths, samples at 0 and
// 65535 beside noise; the whole layer, a hard and a soft selection.
TEST_F(BlurEngines, EveryVectorFormGivesThePlainRuleAtTheSummedRadii)
{
    // One below, at and one above 16, then lengths that leave a remainder after whole vectors, and
    // one long row.
    const int widths[] = {15, 16, 17, 33, 47, 530};
    for (float r : {2.0f, 2.5f, 4.9f, 5.0f, 9.9f, 10.0f, 25.0f, 32.0f})
        for (int w : widths)
            for (bool unsharp : {false, true})
                for (int selection = 0; selection < 3; ++selection)
                    for (const SimdLevel form : {SimdLevel::Baseline, SimdLevel::Avx2}) {
                        setSimdLevel(form);
                        // The baseline form runs on one worker and the AVX2 form on three, so a
                        // difference between the two forms may also come from the split of the
                        // work.
                        setWorkerCount(form == SimdLevel::Baseline ? 1 : 3);
                        // Leaves seven rows with at least the radius above and below them, and the
                        // others near an edge. Radius 2.5 gives 2 * 3 + 7 = 13 rows.
                        const int h = 2 * static_cast<int>(std::ceil(r)) + 7;
                        makeDocument(w, h);
                        std::mt19937 rng(static_cast<uint32_t>(w * 131 + static_cast<int>(r * 10)));
                        for (int c = 0; c < 3; ++c)
                            for (int y = 0; y < h; ++y)
                                for (int x = 0; x < w; ++x) {
                                    // Blocks of 9 by 5 pixels, each mixing two neighbouring picks
                                    // at random. A block whose sum is 0 mixes 0 with 65535, the
                                    // largest steps there are; sum 1 mixes 65535 with noise, sum 2
                                    // is all noise, and sum 3 mixes noise with 0.
                                    const uint32_t pick = (static_cast<uint32_t>(x / 9 + y / 5 + c) + rng() % 2) % 4;
                                    const uint16_t v =
                                        pick == 0 ? 0 : pick == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
                                    layer->channel(c)->setValueAt(Point(x, y), v, false);
                                }
                        std::vector<uint16_t> sel;
                        if (selection > 0) {
                            // 0x9000 is a partial coverage, so the result is a blend of source and
                            // blur. The reference gets the value read back from the selection
                            // channel, not this one, so that a rounding on storing does not count
                            // as a difference.
                            const uint16_t value = selection == 1 ? 0xFFFF : 0x9000;
                            const int l = w / 7, t = 1, rr = w - 1 - w / 9, b = h - 2;
                            selectRect(l, t, rr, b, value);
                            // As the selection holds it.
                            const uint16_t held = root->channel(0)->valueAt(Point(l, t));
                            sel.assign(static_cast<size_t>(w) * h, 0);
                            for (int y = t; y <= b; ++y)
                                for (int x = l; x <= rr; ++x)
                                    sel[static_cast<size_t>(y) * w + x] = held;
                        }
                        const Blur kind = unsharp ? Blur::Unsharp : Blur::Gauss;
                        const Planes want = referenceBlur(planesOf(layer), r, kind, sel);
                        run(engineOf(kind, r));
                        expectPlanes(layer, want,
                                     std::string(nameOf(kind)) + " radius " + std::to_string(r) + " width " +
                                         std::to_string(w) + " selection " + std::to_string(selection) + " form " +
                                         std::to_string(static_cast<int>(form)));
                    }
}

// The edge blurs at every radius, and every blur on the grid of radii 10
// and more, against the plain rule: odd sizes, a scene with soft and hard
// edges and plain noise, the whole layer or a hard selection.
TEST_F(BlurEngines, EdgeAndGridBlursEqualThePlainRule)
{
    struct Size {
        int w, h;
    };
    struct Case {
        Blur kind;
        std::vector<float> radii;
    };
    const std::vector<float> every = {2.0f, 2.5f, 4.9f, 5.0f, 9.9f, 10.0f, 25.0f, 50.0f, 100.0f};
    const std::vector<float> grid = {10.0f, 25.0f, 50.0f, 100.0f};
    // Gauss and unsharp are limited to the grid radii here because their radii below 10 are
    // compared in the test without a grid.
    const Case cases[] = {{Blur::EdgeOnly, every}, {Blur::ExceptEdge, every}, {Blur::Gauss, grid}, {Blur::Unsharp, grid}};
    // The last two are far smaller one way than the larger windows, so the same window is cut at
    // both sides at once.
    const Size sizes[] = {{1, 1}, {63, 65}, {130, 70}, {700, 5}, {5, 400}};
    for (const Case& c : cases)
        for (float r : c.radii)
            for (const Size sz : sizes)
                for (int variant = 0; variant < 3; ++variant) {
                    // 0: scene, whole layer; 1: noise, whole layer; 2: scene, a hard selection.
                    const int workers = variant == 1 ? 1 : 3;
                    setWorkerCount(workers);
                    makeDocument(sz.w, sz.h);
                    // Shared by the three variants of one size and radius, so the scene is the
                    // same with and without a selection.
                    const uint32_t seed = static_cast<uint32_t>(sz.w * 7 + sz.h + static_cast<int>(r * 10));
                    if (variant == 1)
                        fillRandom(layer, seed);
                    else
                        fillScene(layer, seed);
                    std::vector<uint16_t> sel;
                    if (variant == 2) {
                        // Small layers still leave something selected: 700 by 5 gives rows 1 to 4,
                        // and 1 by 1 its only pixel.
                        const int l = sz.w / 5, t = sz.h / 4, rr = sz.w - 1 - sz.w / 6, b = sz.h - 1 - sz.h / 7;
                        selectRect(l, t, rr, b);
                        sel.assign(static_cast<size_t>(sz.w) * sz.h, 0);
                        for (int y = t; y <= b; ++y)
                            for (int x = l; x <= rr; ++x)
                                sel[static_cast<size_t>(y) * sz.w + x] = 0xFFFF;
                    }
                    const Planes want = referenceBlur(planesOf(layer), r, c.kind, sel);
                    run(engineOf(c.kind, r));
                    expectPlanes(layer, want,
                                 std::string(nameOf(c.kind)) + " radius " + std::to_string(r) + " " +
                                     std::to_string(sz.w) + "x" + std::to_string(sz.h) + " variant " +
                                     std::to_string(variant));
                }
}

// A flat image has no edges, so the edge-only blur has nothing to act on and the except-edge blur
// acts everywhere in full, as plain gauss does. In 0x6A6A bits 15 and 0 are both 0, in 0xC0C1 both
// are 1.
TEST_F(BlurEngines, FlatImageEdgeOnlyChangesNothingExceptEdgeEqualsGauss)
{
    // Values the low-bit rule keeps (bit 0 equal to bit 15): with others the
    // blur itself moves the value by one.
    for (uint16_t v : {uint16_t{0x6A6A}, uint16_t{0xC0C1}})
        for (float r : {2.0f, 5.0f, 10.0f, 25.0f}) {
            const std::string what = std::to_string(v) + " radius " + std::to_string(r);
            flat(150, 120, v);
            const Planes before = planesOf(layer);
            run(new FilterShadingEdgeWithData(r));
            expectPlanes(layer, before, "edge-only " + what);
            flat(150, 120, v);
            run(new FilterShadingGaussWithData(r));
            // Except-edge is compared with this result and not with the flat input, so the check
            // does not rest on gauss leaving a flat image alone.
            const Planes gauss = planesOf(layer);
            flat(150, 120, v);
            run(new FilterShadingNoEdgeWithData(r));
            expectPlanes(layer, gauss, "except-edge " + what);
        }
}

// The blur divides by its kernel's total exactly: a flat image stays flat
// (a truncated reciprocal took one or two off, which the unsharp rule
// 2S - B doubled).
TEST_F(BlurEngines, FlatImageGaussAndUnsharpChangeNothing)
{
    // These values also have bit 0 equal to bit 15, and they add both ends of the range. With the
    // blur B equal to the source S, the unsharp rule 2S - B gives S back.
    for (uint16_t v : {uint16_t{0x6A6A}, uint16_t{0xC0C1}, uint16_t{0xFFFF}, uint16_t{0}})
        for (float r : {2.0f, 2.5f, 4.9f, 5.0f, 10.0f, 25.0f, 50.0f, 100.0f}) {
            flat(150, 120, v);
            const Planes before = planesOf(layer);
            run(new FilterShadingGaussWithData(r));
            expectPlanes(layer, before, "gauss " + std::to_string(v) + " radius " + std::to_string(r));
            // The layer is made flat again so that unsharp does not start from what gauss left;
            // the planes kept in before serve both checks.
            flat(150, 120, v);
            run(new FilterUnSharpMaskWithData(r));
            expectPlanes(layer, before, "unsharp " + std::to_string(v) + " radius " + std::to_string(r));
        }
}

TEST_F(BlurEngines, EveryBlurGivesTheSameBytesAtAnyWorkerCount)
{
    // Kind 4, the sharpen engine, takes a level and ignores the radius, so its three rounds repeat
    // the same render.
    for (int kind = 0; kind < 5; ++kind)
        for (float r : {2.5f, 10.0f, 25.0f}) {
            Planes one;
            // One worker has to come first: its result is what the other counts are compared with.
            for (int workers : {1, 2, 3, 8}) {
                setWorkerCount(workers);
                makeDocument(200, 130);
                // The fixed seed gives each worker count the same source pixels.
                fillRandom(layer, 4);
                Pinsel::Filter* f = nullptr;
                switch (kind) {
                case 0: f = new FilterShadingGaussWithData(r); break;
                case 1: f = new FilterShadingEdgeWithData(r); break;
                case 2: f = new FilterShadingNoEdgeWithData(r); break;
                case 3: f = new FilterUnSharpMaskWithData(r); break;
                default: f = new FilterSharpEdgeWithData(3); break;
                }
                run(f);
                // However many workers share the render, it has to push exactly one undo list.
                ASSERT_EQ(engine->pushed.size(), 1u);
                if (workers == 1)
                    one = planesOf(layer);
                else
                    expectPlanes(layer, one, "kind " + std::to_string(kind) + " workers " + std::to_string(workers));
            }
        }
}

} // namespace
} // namespace QV::filtertest
