// The blur and sharpen configurations: fields per radius, the properties
// a flat image shows, the plain rule (edge factors, grid, interpolation,
// blend) and the same bytes at any worker count.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "EngineFixtures.h"
#include "engine/tiles/Arith16.h"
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

enum class Blur { Gauss, EdgeOnly, ExceptEdge, Unsharp };

const char* nameOf(Blur b)
{
    switch (b) {
    case Blur::Gauss: return "gauss";
    case Blur::EdgeOnly: return "edge-only";
    case Blur::ExceptEdge: return "except-edge";
    default: return "unsharp";
    }
}

Pinsel::Filter* engineOf(Blur b, float r)
{
    switch (b) {
    case Blur::Gauss: return new FilterShadingGaussWithData(r);
    case Blur::EdgeOnly: return new FilterShadingEdgeWithData(r);
    case Blur::ExceptEdge: return new FilterShadingNoEdgeWithData(r);
    default: return new FilterUnSharpMaskWithData(r);
    }
}

// Largest of the eight half-ring responses around a pixel: five
// neighbours in a row of the ring, less the other three, less 2C.
int64_t compassResponse(const int64_t ring[8], int64_t c)
{
    int64_t best = 0;
    for (int d = 0; d < 8; ++d) {
        int64_t v = -2 * c;
        for (int k = 0; k < 8; ++k)
            v += k < 5 ? ring[(d + k) % 8] : -ring[(d + k) % 8];
        best = std::max(best, v);
    }
    return best;
}

// The blur straight from its rules over an opaque layer with a selection
// (0 or 0xFFFF per pixel; empty: all):
// - the edge blurs scale the coverage by the compass factor (inverted for
//   except-edge);
// - samples on the grid (every skip + 1 rows and columns from the layer's
//   origin) are the kernel's weighted mean over the grid cells inside the
//   layer with coverage, divided exactly, bit 0 set to bit 15, then 2S - B
//   for the unsharp mask;
// - the rest is interpolated between the grid samples around it, from one
//   side alone where the other has no coverage (or lies past the last
//   grid sample);
// - the result is blended into the source by the coverage.
Planes referenceBlur(const Planes& src, float radius, Blur kind, const std::vector<uint16_t>& selection = {})
{
    int r = 0;
    const std::vector<int16_t> k = Pinsel::FilterOutFocus3::kernelFor(radius, r);
    const int n = 2 * r + 1;
    const int s = static_cast<int>(radius * 0.1f) + 1;
    const int W = src.w, H = src.h;
    auto idx = [&](int x, int y) { return static_cast<size_t>(y) * W + x; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
    std::vector<uint16_t> raw(static_cast<size_t>(W) * H, 0xFFFF);
    if (!selection.empty())
        raw = selection;
    std::vector<uint16_t> cov = raw;
    if (kind == Blur::EdgeOnly || kind == Blur::ExceptEdge) {
        static const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static const int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int64_t F = 0;
                for (int c = 0; c < src.n; ++c) {
                    const int64_t C = src.at(c, x, y);
                    int64_t ring[8];
                    for (int i = 0; i < 8; ++i) {
                        const int xx = x + dx[i], yy = y + dy[i];
                        ring[i] = inside(xx, yy) && raw[idx(xx, yy)] != 0 ? src.at(c, xx, yy) : C;
                    }
                    F = std::max(F, std::min<int64_t>(compassResponse(ring, C), 0xFFFF));
                }
                if (kind == Blur::ExceptEdge)
                    F = 0xFFFF - F;
                const uint32_t rc = raw[idx(x, y)];
                cov[idx(x, y)] = F == 0xFFFF ? static_cast<uint16_t>(rc) : static_cast<uint16_t>((rc * F) >> 16);
            }
    }
    const int gridW = (W + s - 1) / s * s, gridH = (H + s - 1) / s * s;
    const int lastGridX = gridW - s, lastGridY = gridH - s;
    Planes out = src;
    for (int c = 0; c < src.n; ++c) {
        // The result before the blend; sampled rows first.
        std::vector<uint16_t> d(src.c[c]);
        for (int y = 0; y <= lastGridY; y += s) {
            for (int x = 0; x <= lastGridX; x += s) {
                if (cov[idx(x, y)] == 0)
                    continue;
                int64_t S = 0, Wt = 0;
                for (int j = -(r / s) * s; j <= r; j += s)
                    for (int i = -(r / s) * s; i <= r; i += s) {
                        const int w = k[static_cast<size_t>(j + r) * n + (i + r)];
                        const int xx = x + i, yy = y + j;
                        if (w == 0 || !inside(xx, yy) || cov[idx(xx, yy)] == 0)
                            continue;
                        S += static_cast<int64_t>(w) * src.at(c, xx, yy);
                        Wt += w;
                    }
                int64_t v = S / Wt;
                v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
                uint16_t b = static_cast<uint16_t>(v);
                b = static_cast<uint16_t>((b & 0xFFFE) | (b >> 15));
                if (kind == Blur::Unsharp) {
                    const int s0 = src.at(c, x, y);
                    const int u = 2 * s0 - b;
                    b = s0 < b ? static_cast<uint16_t>(std::max(u, 0))
                               : s0 > b ? static_cast<uint16_t>(std::min(u, 0xFFFF)) : static_cast<uint16_t>(s0);
                }
                d[idx(x, y)] = b;
            }
            for (int x = 0; x < W; ++x) {
                const int a = x - x % s, bx = a + s;
                if (x == a || cov[idx(x, y)] == 0)
                    continue;
                const bool va = cov[idx(a, y)] != 0, vb = bx <= lastGridX && cov[idx(bx, y)] != 0;
                const int kk = x - a - 1, m = s - 1;
                if (va && vb)
                    d[idx(x, y)] = static_cast<uint16_t>((d[idx(bx, y)] * (kk + 1) + d[idx(a, y)] * (m - kk)) / (m + 1));
                else if (va || vb)
                    d[idx(x, y)] = d[idx(va ? a : bx, y)];
            }
        }
        for (int y = 0; y < H; ++y) {
            const int a = y - y % s, by = a + s;
            if (y == a)
                continue;
            for (int x = 0; x < W; ++x) {
                if (cov[idx(x, y)] == 0)
                    continue;
                const bool va = cov[idx(x, a)] != 0, vb = by <= lastGridY && cov[idx(x, by)] != 0;
                const int kk = y - a - 1, m = s - 1;
                if (va && vb)
                    d[idx(x, y)] = static_cast<uint16_t>((d[idx(x, by)] * (kk + 1) + d[idx(x, a)] * (m - kk)) / (m + 1));
                else if (va || vb)
                    d[idx(x, y)] = d[idx(x, va ? a : by)];
            }
        }
        // The opaque mask stays opaque under the blur, so the weight is the
        // coverage through the mask.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint16_t m = cov[idx(x, y)];
                if (m != 0)
                    out.at(c, x, y) = lerp16(src.at(c, x, y), d[idx(x, y)], mul16(0xFFFF, m));
            }
    }
    return out;
}

// Gradients, two bright squares with hard edges and a little noise: flat,
// soft and hard edges give compass factors across the whole range.
void fillScene(FBitmap* node, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int c = 0; c < node->channelCount(); ++c)
        for (int y = 0; y < node->height; ++y)
            for (int x = 0; x < node->width; ++x) {
                int v = 8000 + x * (40 + 30 * c) + y * 25;
                if ((x / 23 + y / 17) % 5 == 1)
                    v += 30000 - 9000 * c;
                if ((x + y) % 7 == 0)
                    v += static_cast<int>(rng() % 600);
                node->channel(c)->setValueAt(Point(x, y), static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)), false);
            }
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
                    const Blur kind = unsharp ? Blur::Unsharp : Blur::Gauss;
                    const Planes want = referenceBlur(planesOf(layer), r, kind);
                    run(engineOf(kind, r));
                    expectPlanes(layer, want,
                                 std::string(unsharp ? "unsharp" : "gauss") + " radius " + std::to_string(r) + " " +
                                     std::to_string(w) + "x" + std::to_string(h) + " workers " +
                                     std::to_string(workers));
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
    const Case cases[] = {{Blur::EdgeOnly, every}, {Blur::ExceptEdge, every}, {Blur::Gauss, grid}, {Blur::Unsharp, grid}};
    const Size sizes[] = {{1, 1}, {63, 65}, {130, 70}, {700, 5}, {5, 400}};
    for (const Case& c : cases)
        for (float r : c.radii)
            for (const Size sz : sizes)
                for (int variant = 0; variant < 3; ++variant) {
                    // 0: scene, whole layer; 1: noise, whole layer; 2: scene, a hard selection.
                    const int workers = variant == 1 ? 1 : 3;
                    setWorkerCount(workers);
                    makeDocument(sz.w, sz.h);
                    const uint32_t seed = static_cast<uint32_t>(sz.w * 7 + sz.h + static_cast<int>(r * 10));
                    if (variant == 1)
                        fillRandom(layer, seed);
                    else
                        fillScene(layer, seed);
                    std::vector<uint16_t> sel;
                    if (variant == 2) {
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
