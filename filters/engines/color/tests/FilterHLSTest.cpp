// The hue filter against a scalar form of its steps, its edge cases and
// the pair rule of the masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "FrameworkFixtures.h"
#include "engine/tiles/QVGlobal.h"
#include "filters/engines/color/FilterHLS.h"

namespace QV {
namespace {

struct Rgb {
    int64_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

int64_t hueOfRef(int64_t R, int64_t G, int64_t B)
{
    const int64_t mx = std::max({R, G, B}), mn = std::min({R, G, B});
    if (mx == mn)
        return 0;
    const int64_t r = R - mn, g = G - mn, b = B - mn, c = mx - mn;
    auto q = [&](int64_t x) {
        return (static_cast<int64_t>(ratio16(static_cast<uint16_t>(x), static_cast<uint16_t>(c))) * 6000) >> 16;
    };
    if (r == 0)
        return g >= b ? 12000 + q(b) : 24000 - q(g);
    if (g == 0)
        return r >= b ? 36000 - q(b) : 24000 + q(r);
    return r >= g ? q(g) : 12000 - q(r);
}

Rgb pureRef(int64_t h)
{
    auto ramp = [](int64_t x) { return x >= 6000 ? 65535 : 65535 * x / 6000; };
    if (h < 6000)
        return {65535, ramp(h), 0};
    if (h < 12000)
        return {ramp(12000 - h), 65535, 0};
    if (h < 18000)
        return {0, 65535, ramp(h - 12000)};
    if (h < 24000)
        return {0, ramp(24000 - h), 65535};
    if (h < 30000)
        return {ramp(h - 24000), 0, 65535};
    return {65535, 0, ramp(36000 - h)};
}

Rgb hlsRef(Rgb p, int64_t hue, int64_t light, int64_t sat, int mode)
{
    // A shift by nothing leaves the colour itself, not its rounded round trip.
    if (mode != 1 && hue % 36000 == 0 && light == 0 && sat == 0)
        return p;
    const int64_t mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
    const int64_t L = (mx + mn) / 2, C = mx - mn;
    int64_t h = mode == 1 ? hue : hueOfRef(p.r, p.g, p.b) + hue;
    h = ((h % 36000) + 36000) % 36000;
    const Rgb P = pureRef(h);
    const int64_t k = std::abs(sat) % 65536, kk = k + (k >> 15);
    int64_t C2 = sat >= 0 ? C + (C * kk >> 16) : C - (C * kk >> 16);
    C2 = std::clamp<int64_t>(C2, 0, 65535);
    const int64_t base = L + light - (C2 >> 1);
    const int64_t c = C2 + (C2 >> 15);
    auto ch = [&](int64_t v) { return std::clamp<int64_t>(base + ((v * c) & 0xFFFFFFFF) / 65536, 0, 65535); };
    return {ch(P.r), ch(P.g), ch(P.b)};
}

Rgb randomRgb(std::mt19937& rng)
{
    const int64_t r = rng() & 0xFFFF, g = rng() & 0xFFFF, b = rng() & 0xFFFF;
    return {r, g, b};
}

Rgb byFilter(const FilterHLS& f, Rgb p)
{
    uint16_t r = static_cast<uint16_t>(p.r), g = static_cast<uint16_t>(p.g), b = static_cast<uint16_t>(p.b);
    f.changePixel(r, g, b);
    return {r, g, b};
}

struct Setting {
    int32_t hue, light, sat, mode;
};

TEST(FilterHLS, MatchesTheScalarStepsOnRandomPixels)
{
    const Setting settings[] = {{0, 0, 0, 0},         {12345, 0, 0, 0},      {-9000, 3000, -20000, 0},
                                {18000, 0, 65535, 0}, {-18000, 0, -65535, 0}, {35999, -65535, 100, 1},
                                {0, 65535, 0, 1},     {24000, -1000, 40000, 1}, {6000, 200, 32768, 0}};
    std::mt19937 rng(17);
    for (const Setting& s : settings) {
        FilterHLS f;
        f.hue = s.hue, f.lightness = s.light, f.saturation = s.sat, f.mode = s.mode;
        for (int k = 0; k < 20000; ++k) {
            const Rgb p = randomRgb(rng);
            ASSERT_EQ(byFilter(f, p), hlsRef(p, s.hue, s.light, s.sat, s.mode)) << s.hue << " " << k;
        }
    }
}

TEST(FilterHLS, EveryHueSectorAndGreys)
{
    FilterHLS f;
    f.mode = FilterHLS::Absolute;
    for (int32_t h = -36000; h <= 72000; h += 1500) {
        f.hue = h;
        for (const Rgb p : {Rgb{0, 0, 0}, Rgb{30000, 30000, 30000}, Rgb{65535, 0, 0}, Rgb{100, 40000, 65535}})
            ASSERT_EQ(byFilter(f, p), hlsRef(p, h, 0, 0, 1)) << h;
    }
    // A grey keeps chroma 0 whatever the hue but moves with the lightness.
    f.hue = 7000;
    f.lightness = 1000;
    EXPECT_EQ(byFilter(f, Rgb{30000, 30000, 30000}), (Rgb{31000, 31000, 31000}));
}

TEST(FilterHLS, TheEdgeCasesOfItsArithmetic)
{
    FilterHLS f;
    std::mt19937 rng(3);
    // Settings that shift by nothing leave every colour exactly as it is.
    for (int k = 0; k < 5000; ++k) {
        const Rgb p = randomRgb(rng);
        EXPECT_EQ(byFilter(f, p), p);
    }
    // Saturation -65535 greys every pixel at its own lightness.
    f.saturation = -65535;
    const Rgb grey = byFilter(f, Rgb{1000, 50001, 20000});
    EXPECT_EQ(grey, (Rgb{25500, 25500, 25500}));
    // Lightness 65535 whitens everything.
    f.saturation = 0;
    f.lightness = 65535;
    EXPECT_EQ(byFilter(f, Rgb{1, 2, 3}), (Rgb{65535, 65535, 65535}));
    // Hues 18000 and -18000 agree in the absolute mode.
    FilterHLS a, b;
    a.mode = b.mode = FilterHLS::Absolute;
    a.hue = 18000;
    b.hue = -18000;
    EXPECT_EQ(byFilter(a, Rgb{9000, 40000, 3000}), byFilter(b, Rgb{9000, 40000, 3000}));
}

// Every 8-bit colour as the filter gets it (v * 257), a row of blues at a
// time, through the run operation: a shift by nothing (a whole turn of the
// hue included) changes none, nor does a lightness or saturation step too
// small to count; a real shift still moves them.
TEST(FilterHLS, AShiftByNothingChangesNoColour)
{
    const Setting nothing[] = {{0, 0, 0, 0}, {36000, 0, 0, 0}, {-72000, 0, 0, 0}, {0, 0, 0, 7}};
    for (const Setting& s : nothing) {
        FilterHLS f;
        f.hue = s.hue, f.lightness = s.light, f.saturation = s.sat, f.mode = s.mode;
        std::vector<uint16_t> r(256), g(256), b(256);
        std::vector<uint16_t> full(256, 0xFFFF);
        uint16_t* planes[3] = {r.data(), g.data(), b.data()};
        int changed = 0;
        for (int R = 0; R < 256; ++R)
            for (int G = 0; G < 256; ++G) {
                for (int B = 0; B < 256; ++B) {
                    r[B] = static_cast<uint16_t>(R * 257);
                    g[B] = static_cast<uint16_t>(G * 257);
                    b[B] = static_cast<uint16_t>(B * 257);
                }
                f.processPixels(nullptr, 256, 1, 512, Point(0, 0), 3, planes, full.data(), full.data());
                for (int B = 0; B < 256; ++B)
                    if (r[B] != R * 257 || g[B] != G * 257 || b[B] != B * 257) {
                        if (++changed <= 3)
                            ADD_FAILURE() << s.hue << "/" << s.mode << ": (" << R << "," << G << "," << B
                                          << ") became (" << r[B] << "," << g[B] << "," << b[B] << ")";
                    }
            }
        EXPECT_EQ(changed, 0) << s.hue << "/" << s.mode;
        // A dark blue whose hue and pure colour's green round to 0 in 8 bits
        // (the conversion there and back loses its level), one by one too.
        EXPECT_EQ(byFilter(f, Rgb{0, 257, 130 * 257}), (Rgb{0, 257, 130 * 257}));
    }
    // The smallest real settings still go through the arithmetic.
    for (const Setting& s : {Setting{1, 0, 0, 0}, Setting{0, 1, 0, 0}, Setting{0, 0, 1, 0}, Setting{0, 0, 0, 1}}) {
        FilterHLS f;
        f.hue = s.hue, f.lightness = s.light, f.saturation = s.sat, f.mode = s.mode;
        const Rgb p{0, 257, 130 * 257};
        EXPECT_EQ(byFilter(f, p), hlsRef(p, s.hue, s.light, s.sat, s.mode)) << s.hue << s.light << s.sat << s.mode;
    }
}

TEST(FilterHLS, HostileFieldsAreLimited)
{
    FilterHLS f;
    f.hue = INT32_MAX;
    f.lightness = INT32_MIN;
    f.saturation = INT32_MAX;
    f.mode = 7;   // counts as relative
    const Rgb p{20000, 30000, 40000};
    EXPECT_EQ(byFilter(f, p), hlsRef(p, INT32_MAX, -65535, 65535, 0));
    EXPECT_EQ(FilterHLS::normalHue(INT32_MIN), ((int64_t{INT32_MIN} % 36000) + 36000) % 36000);
    EXPECT_EQ(FilterHLS::normalHue(36000), 0);
    EXPECT_EQ(FilterHLS::normalHue(-1), 35999);
}

TEST(FilterHLS, PairRuleAndPlaneCount)
{
    FilterHLS f;
    f.hue = 9000;
    std::vector<uint16_t> r(8, 60000), g(8, 1000), b(8, 1000);
    uint16_t* planes[3] = {r.data(), g.data(), b.data()};
    // Pairs (0,1) covered, (2,3) mask word zero, (4,5) coverage half zero
    // (still processed), (6,7) coverage zero.
    uint16_t mask[8] = {1, 0, 0, 0, 65535, 65535, 65535, 65535};
    uint16_t cover[8] = {65535, 65535, 65535, 65535, 0, 9, 0, 0};
    f.processPixels(nullptr, 8, 1, 16, Point(0, 0), 3, planes, mask, cover);
    for (int i = 0; i < 8; ++i) {
        const bool changed = r[i] != 60000;
        EXPECT_EQ(changed, i < 2 || i == 4 || i == 5) << i;
    }
    // Four planes: nothing changes.
    std::vector<uint16_t> a(8, 5);
    uint16_t* four[4] = {r.data(), g.data(), b.data(), a.data()};
    const std::vector<uint16_t> r0 = r;
    f.processPixels(nullptr, 8, 1, 16, Point(0, 0), 4, four, mask, cover);
    EXPECT_EQ(r, r0);
}

} // namespace

namespace filtertest {
namespace {

class HlsOnDocument : public FrameworkTest {
protected:
    void TearDown() override
    {
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    Snapshot runWith(int workers, Pinsel::Filter* f)
    {
        setWorkerCount(workers);
        makeDocument(300, 170);
        fillRandom(layer, 8);
        selectRect(10, 20, 250, 150, 0x9000);
        run(f);
        return snapshot(layer);
    }
};

// The command's defaults on an 8-bit and a 16-bit picture with a
// selection: the saved pixels are the ones that were there.
TEST_F(HlsOnDocument, TheDefaultsLeaveThePictureAsItWas)
{
    for (int depth : {8, 16}) {
        makeDocument(256, 256, depth);
        fillRandom(layer, 21);
        // Dark blues among them, whose hue and pure colour's green round to
        // 0 in 8 bits.
        for (int x = 0; x < 256; ++x) {
            layer->channel(0)->setValueAt(Point(x, 0), 0, false);
            layer->channel(1)->setValueAt(Point(x, 0), static_cast<uint16_t>((x & 3) * 257), false);
            layer->channel(2)->setValueAt(Point(x, 0), static_cast<uint16_t>(x * 257), false);
        }
        selectRect(0, 0, 199, 255);
        const Snapshot before = snapshot(layer);
        run(new FilterHLS());
        EXPECT_EQ(snapshot(layer), before) << depth;
    }
}

TEST_F(HlsOnDocument, SameBytesAtAnyWorkerCount)
{
    auto make = [] {
        auto* f = new FilterHLS();
        f->hue = 4500;
        f->saturation = 20000;
        f->lightness = -3000;
        return f;
    };
    const Snapshot one = runWith(1, make());
    EXPECT_EQ(runWith(4, make()), one);
    EXPECT_EQ(runWith(0, make()), one);
}

} // namespace
} // namespace filtertest
} // namespace QV
