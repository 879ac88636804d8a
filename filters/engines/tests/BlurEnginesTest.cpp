// The blur and sharpen configurations: fields per radius, the properties
// a flat image shows, and the same bytes at any worker count.
#include <algorithm>
#include <cmath>
#include <string>

#include "EngineFixtures.h"
#include "filters/engines/blur/BlurEngines.h"

namespace QV::filtertest {
namespace {

const float kRadii[] = {2.0f, 2.5f, 4.9f, 5.0f, 9.9f, 10.0f, 25.0f, 50.0f, 100.0f};

TEST(BlurConfiguration, RadiusKernelGridAndModes)
{
    for (float r : kRadii) {
        FilterShadingGaussWithData g(r);
        FilterShadingEdgeWithData e(r);
        FilterShadingNoEdgeWithData n(r);
        FilterUnSharpMaskWithData u(r);
        int kr = 0;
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
    EXPECT_EQ(FilterShadingBase::skipFor(25.0f), 2);
    EXPECT_EQ(FilterShadingBase::skipFor(9.9f), 0);
    EXPECT_EQ(FilterShadingBase::skipFor(2.0f), 0);
}

TEST(BlurConfiguration, SharpenKernels)
{
    struct Case {
        int level, centre;
    };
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
    EXPECT_EQ(s->total, 13);
    EXPECT_EQ(s->kernelMergeKind, 2);
}

class BlurEngines : public FrameworkTest {
protected:
    void TearDown() override
    {
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    void flat(int w, int h, uint16_t v)
    {
        makeDocument(w, h);
        for (int c = 0; c < 3; ++c)
            layer->channel(c)->fill(ChannelValues(ChannelValues::OneValue{}, v), false);
    }
};

// The blur straight from its rules over the whole layer (fully selected,
// opaque): the kernel's weighted mean of the cells inside the image,
// divided exactly, bit 0 set to bit 15; with unsharp 2S - B clamped.
Planes referenceBlur(const Planes& src, float radius, bool unsharp)
{
    int r = 0;
    const std::vector<int16_t> k = Pinsel::FilterOutFocus3::kernelFor(radius, r);
    const int n = 2 * r + 1;
    Planes out = src;
    for (int c = 0; c < src.n; ++c)
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                int64_t S = 0, W = 0;
                for (int j = -r; j <= r; ++j)
                    for (int i = -r; i <= r; ++i) {
                        const int w = k[static_cast<size_t>(j + r) * n + (i + r)];
                        const int xx = x + i, yy = y + j;
                        if (w == 0 || xx < 0 || yy < 0 || xx >= src.w || yy >= src.h)
                            continue;
                        S += static_cast<int64_t>(w) * src.at(c, xx, yy);
                        W += w;
                    }
                int64_t v = S / W;
                v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
                uint16_t b = static_cast<uint16_t>(v);
                b = static_cast<uint16_t>((b & 0xFFFE) | (b >> 15));
                uint16_t o = b;
                if (unsharp) {
                    const int s0 = src.at(c, x, y);
                    const int u = 2 * s0 - b;
                    o = s0 < b ? static_cast<uint16_t>(std::max(u, 0))
                               : s0 > b ? static_cast<uint16_t>(std::min(u, 0xFFFF)) : static_cast<uint16_t>(s0);
                }
                out.at(c, x, y) = o;
            }
    return out;
}

TEST_F(BlurEngines, GaussAndUnsharpWithoutAGridEqualThePlainRule)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {63, 65}, {70, 23}};
    for (float r : {2.0f, 2.5f, 4.9f, 5.0f, 9.9f})
        for (auto [w, h] : sizes)
            for (bool unsharp : {false, true})
                for (int workers : {1, 3}) {
                    setWorkerCount(workers);
                    makeDocument(w, h);
                    fillRandom(layer, static_cast<uint32_t>(w * 31 + h + static_cast<int>(r * 10)));
                    const Planes want = referenceBlur(planesOf(layer), r, unsharp);
                    if (unsharp)
                        run(new FilterUnSharpMaskWithData(r));
                    else
                        run(new FilterShadingGaussWithData(r));
                    expectPlanes(layer, want,
                                 std::string(unsharp ? "unsharp" : "gauss") + " radius " + std::to_string(r) + " " +
                                     std::to_string(w) + "x" + std::to_string(h) + " workers " +
                                     std::to_string(workers));
                }
}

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
    for (uint16_t v : {uint16_t{0x6A6A}, uint16_t{0xC0C1}, uint16_t{0xFFFF}, uint16_t{0}})
        for (float r : {2.0f, 2.5f, 4.9f, 5.0f, 10.0f, 25.0f, 50.0f, 100.0f}) {
            flat(150, 120, v);
            const Planes before = planesOf(layer);
            run(new FilterShadingGaussWithData(r));
            expectPlanes(layer, before, "gauss " + std::to_string(v) + " radius " + std::to_string(r));
            flat(150, 120, v);
            run(new FilterUnSharpMaskWithData(r));
            expectPlanes(layer, before, "unsharp " + std::to_string(v) + " radius " + std::to_string(r));
        }
}

TEST_F(BlurEngines, EveryBlurGivesTheSameBytesAtAnyWorkerCount)
{
    for (int kind = 0; kind < 5; ++kind)
        for (float r : {2.5f, 10.0f, 25.0f}) {
            Planes one;
            for (int workers : {1, 2, 3, 8}) {
                setWorkerCount(workers);
                makeDocument(200, 130);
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
