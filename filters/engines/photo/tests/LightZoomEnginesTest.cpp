// Backlight, cross light and zoom against plain whole-image references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/colour/HsvColor.h"
#include "filters/engines/noise/tests/EngineFixtures.h"
#include "filters/engines/photo/FilterCrossLight.h"
#include "filters/engines/photo/FilterDash.h"
#include "filters/engines/photo/FilterLensFlare.h"
#include "filters/engines/photo/LensFlareTables.h"
#include "filters/engines/photo/LightCompositing.h"

namespace QV::enginetest {
namespace {

// 3.1415927 / 180, so degrees become radians with pi cut to seven decimals. The references
// truncate sines and cosines to whole pixels, where a finer pi could move a result by one.
constexpr double kRad = 0.01745329277777778;

// ---- light compositing ----

uint16_t plainRatio(uint32_t a, uint32_t b)
{
    // Catches b equal to a as well as b = 0 with a = 0, so the divisions below get a non-zero b
    // that is larger than a.
    if (b <= a)
        return 65535;
    // With a < b < 32768 the product a * 65535 stays under 2^31, so 32-bit arithmetic holds it.
    // The pair (1, 2) gives 65535 / 2 = 32767.
    if (b < 32768)
        return static_cast<uint16_t>(a * 65535u / b);
    // 4294901760 is 65535 x 65536, so the quotient is a 16.16 reciprocal between 65536 and 131070.
    // The modulo drops its whole part of 1, which the return adds back as the plain a. For a =
    // 20000, b = 40000: 107372 leaves 41836, 20000 * 41836 >> 16 is 12767, and the sum is 32767.
    const uint32_t t = static_cast<uint32_t>(4294901760ull / b) % 65536u;
    return static_cast<uint16_t>(a + ((a * t) >> 16));
}

// Lays one light L at strength s over pixel d with alpha A, changing both in place. It states the
// rule of LightCompositing::lay a second time with wider or floating arithmetic, so the random
// test can compare the two bit for bit.
void plainLight(uint16_t d[3], uint16_t& A, const uint16_t L[3], float s)
{
    // Strength as a 16-bit alpha, truncated and not rounded: 0.25 gives 16383. The range for s is
    // 0 to 1.
    const uint32_t al = static_cast<uint32_t>(static_cast<int32_t>(s * 65535.0f)) & 0xFFFF;
    for (int c = 0; c < 3; ++c) {
        // Inverse of the light scaled by the strength. With s = 0 it is 65535, which makes the
        // screen value below equal to d.
        const uint32_t u = 65535u - (static_cast<uint32_t>(static_cast<int32_t>(s * static_cast<float>(L[c]))) % 65536u);
        // Screen blend: the inverses of light and pixel are multiplied and inverted back. Adding u
        // >> 15 turns 65535 into 65536, so a full factor passes the pixel through the shift
        // unchanged. The largest product, 65536 x 65535, still fits 32 bits.
        const int32_t S = 65535 - static_cast<int32_t>(((u + (u >> 15)) * (65535u - d[c])) >> 16);
        int32_t out;
        // The order of these tests decides the overlaps. When both alphas are 0 the pixel takes S,
        // not the light colour, because equality is asked first.
        if (A == al)
            out = S;
        else if (A == 0)
            out = L[c];
        else if (al == 0)
            out = d[c];
        else {
            // For unequal alphas the result moves from the side with the larger alpha towards S,
            // by the ratio of the smaller alpha to the larger. A pixel with A = 20000 under al =
            // 40000 starts at L and goes about half way to S.
            const bool lower = A < al;
            const int32_t r = lower ? plainRatio(A, al) : plainRatio(al, A);
            const int32_t base = lower ? L[c] : d[c];
            // S - base can be negative, and floor rounds it downwards as an arithmetic right shift
            // does. Plain truncation would be one higher for such values.
            out = base + static_cast<int32_t>(std::floor(static_cast<double>(S - base) * (r + (r >> 15)) / 65536.0));
        }
        d[c] = static_cast<uint16_t>(out);
    }
    // Changed after the loop, because each of the three channels must see the alpha the pixel had
    // before. The light covers its share of what is still transparent: A + al * (1 - A).
    A = static_cast<uint16_t>(A + ((al + (al >> 15)) * (65535u - A)) / 65536u);
}

TEST(LightCompositing, RatioEdges)
{
    // One value for each branch of the rule: b not above a, b under 32768, and b from 32768 up.
    EXPECT_EQ(ratio16(5, 5), 65535);
    EXPECT_EQ(ratio16(1, 2), 32767);
    EXPECT_EQ(ratio16(0, 40000), 0);
    // The seed is fixed, so a failing pair comes back on each run. Full 16-bit draws put b on both
    // sides of 32768, where the formula changes.
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) {
        const uint16_t a = static_cast<uint16_t>(rng()), b = static_cast<uint16_t>(rng());
        ASSERT_EQ(ratio16(a, b), plainRatio(a, b)) << a << " " << b;
    }
}

// Runs lay and plainLight on equal copies of random pixels and asks for identical channels and
// alpha. The count in seen shows that each of the five alpha branches was reached.
TEST(LightCompositing, MatchesThePlainRuleOverRandomPixels)
{
    std::mt19937 rng(11);
    const uint16_t lights[3][3] = {{65535, 65535, 65535}, {14080, 27648, 65280}, {0, 51200, 0}};
    int seen[5] = {0, 0, 0, 0, 0};
    // The light goes by i % 3 and the forced case by i % 7. The two periods share no factor, so
    // each light meets each case.
    for (int i = 0; i < 300000; ++i) {
        const uint16_t* L = lights[i % 3];
        float s = static_cast<float>(rng() % 100001) / 100000.0f;
        uint16_t A = static_cast<uint16_t>(rng());
        // Random values would seldom hit the equalities: A equals a given alpha about once in
        // 65536 draws. Three of every seven rounds therefore force zero strength, a transparent
        // pixel, or A equal to the light's alpha.
        switch (i % 7) {
        case 0:
            s = 0.0f;
            break;
        case 1:
            A = 0;
            break;
        case 2:
            A = LightCompositing::alphaFor(s);
            break;
        default:
            break;
        }
        uint16_t d[3] = {static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng()), static_cast<uint16_t>(rng())};
        // Both functions write in place, so the plain rule needs its own copy of the channels and
        // the alpha, taken before lay runs.
        uint16_t e[3] = {d[0], d[1], d[2]};
        uint16_t B = A;
        uint16_t* ch[3] = {&d[0], &d[1], &d[2]};
        const uint16_t al = LightCompositing::alphaFor(s);
        // Sorted by the same order of tests as in plainLight, and before lay is called, since lay
        // changes A.
        seen[A == al ? 0 : A == 0 ? 1 : al == 0 ? 2 : A < al ? 3 : 4]++;
        LightCompositing::lay(ch, A, L, s);
        plainLight(e, B, L, s);
        ASSERT_TRUE(d[0] == e[0] && d[1] == e[1] && d[2] == e[2] && A == B) << i;
    }
    // Fails if a change to the random input leaves a branch nearly unused, which would let the
    // comparison above pass without testing it.
    for (int k = 0; k < 5; ++k)
        EXPECT_GT(seen[k], 100) << k;
}

TEST(LightCompositing, TransparentPixelTakesTheLightAndZeroStrengthChangesNothing)
{
    const uint16_t L[3] = {1000, 2000, 3000};
    uint16_t d[3] = {5, 6, 7}, A = 0;
    uint16_t* ch[3] = {&d[0], &d[1], &d[2]};
    // On a transparent pixel the colour is L itself, not L scaled by 0.75. The strength shows in
    // the alpha.
    LightCompositing::lay(ch, A, L, 0.75f);
    EXPECT_EQ(d[0], 1000);
    EXPECT_EQ(d[2], 3000);
    EXPECT_EQ(A, LightCompositing::alphaFor(0.75f));
    // Below half strength the alpha rule lands one short.
    A = 0;
    // 0.25 x 65535 truncates to 16383, which gets no extra 1 because it is under 32768. 16383 x
    // 65535 / 65536 is then 16382. At 0.75 the alpha 49151 gets the extra 1 and comes out whole.
    LightCompositing::lay(ch, A, L, 0.25f);
    EXPECT_EQ(A, LightCompositing::alphaFor(0.25f) - 1);
    uint16_t f[3] = {100, 200, 300}, B = 4000;
    uint16_t* ch2[3] = {&f[0], &f[1], &f[2]};
    LightCompositing::lay(ch2, B, L, 0.0f);
    EXPECT_EQ(f[0], 100);
    EXPECT_EQ(f[1], 200);
    EXPECT_EQ(B, 4000);
    // The two neutral ends of the alpha rule used by cross light: full light makes any pixel
    // opaque, here from 0, and no light keeps 1000 at 1000.
    EXPECT_EQ(LightCompositing::crossAlpha(0, 65535), 65535);
    EXPECT_EQ(LightCompositing::crossAlpha(1000, 0), 1000);
}

// Pixels the frame hands back: selected ones take the result.
Image merged(const Image& before, const Image& out, const Selection& sel)
{
    Image res = before;
    for (int y = 0; y < before.h; ++y)
        for (int x = 0; x < before.w; ++x)
            if (sel.selected(x, y)) {
                // Alpha is taken over even when it is 0, but the colours are not: a pixel whose
                // result is transparent keeps the colours it had before.
                res.at(3, x, y) = out.get(3, x, y);
                if (out.get(3, x, y) != 0)
                    for (int c = 0; c < 3; ++c)
                        res.at(c, x, y) = out.get(c, x, y);
            }
    return res;
}

// The run-time generator written out: state x 214013 + 2531011.
struct PlainRand {
    // Unsigned on purpose, as the product wraps modulo 2^32 and that is part of the sequence. From
    // state 1 the first value is 41.
    uint32_t state = 1;
    int next()
    {
        state = state * 214013u + 2531011u;
        // Gives bits 16 to 30, so a value from 0 to 32767.
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// ---- backlight ----

struct Flare {
    // The scheme indexes kSchemes. Shape 0 draws round discs, 1 five-sided ones and 2 six-sided
    // ones.
    int scheme = 1, intensity = 100, shape = 0;
    // The light (lx, ly) and the target (tx, ty) are percentages of width and height and may lie
    // outside 0 to 100. The size is a percentage of the longer side.
    float lx = 20.0f, ly = 20.0f, tx = 80.0f, ty = 80.0f, size = 30.0f;
};

// Squares in 64 bits and takes the root in double, then rounds once to float. The callers compare
// and truncate this value, so another precision could move an edge pixel.
float dist(int64_t x, int64_t y) { return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y))); }

// Paints glow, halo, ghosts, rays and the orange ring, in that order, onto one picture. Each
// stroke goes through the light lambda and blends with what the earlier ones left, so neither the
// layers nor the strokes can be reordered without changing the result.
Image flareReference(const Image& in, const Flare& f)
{
    using namespace LensFlareTables;
    Image out = in;
    const int W = in.w, H = in.h, M = std::max(W, H);
    // Drops points outside the picture before it takes references into it, so the loops below may
    // run past the borders.
    auto light = [&](int x, int y, const Rgb& c, float s) {
        if (!out.inside(x, y))
            return;
        uint16_t* ch[3] = {&out.at(0, x, y), &out.at(1, x, y), &out.at(2, x, y)};
        const uint16_t L[3] = {c.r, c.g, c.b};
        LightCompositing::lay(ch, out.at(3, x, y), L, s);
    };
    // Float products are rounded at each step, so the order of the factors is part of the result,
    // and it differs between x and y. Truncation to int follows.
    const int lx = static_cast<int>(static_cast<float>(W) * f.lx * 0.01f), ly = static_cast<int>(f.ly * static_cast<float>(H) * 0.01f);
    const int tx = static_cast<int>(static_cast<float>(W) * f.tx * 0.01f), ty = static_cast<int>(f.ty * static_cast<float>(H) * 0.01f);
    // The target reflected through the light. With lx = 40 and tx = 160 it lies at -80, outside
    // the picture, which light tolerates.
    const int mx = 2 * lx - tx, my = 2 * ly - ty;
    std::vector<int> prof(257);
    // Intensity 100 gives 257 x 255 = 65535, the full 16-bit value; intensity 1 gives 158 x 255 =
    // 40290.
    const int P = (f.intensity + 157) * 255;
    // Flat up to entry 63, then a bell curve of width 63, as 7938 is 2 x 63 x 63, and a floor of
    // 255 for the last five entries. The added 0.001 keeps a product just under a whole number
    // from losing one in the truncation.
    for (int i = 0; i < 257; ++i)
        prof[i] = i < 63 ? P : i < 252 ? static_cast<int>(P * std::exp(-((i - 63) * (i - 63)) / 7938.0) + 0.001) : 255;
    const int R = static_cast<int>(f.size * static_cast<float>(M) * 0.01f);
    const Scheme sc = kSchemes[f.scheme];
    for (int j = -R; j <= R; ++j)
        for (int i = -R; i <= R; ++i) {
            // The strict comparison with R also covers R = 0: not even the centre passes, and the
            // division by R below is not reached.
            const float e = dist(i, j);
            if (!out.inside(lx + i, ly + j) || !(e < static_cast<float>(R)))
                continue;
            // Maps the whole distance to the table: R = 60 and e = 30.5 give t = 30, k = 127 and
            // fr = 0.5, so entries 127 and 128 are averaged. As t is at most R - 1, k + 1 stays
            // within the table.
            const int t = static_cast<int>(e), k = t * 255 / R;
            const float fr = e - static_cast<float>(t);
            const int v = static_cast<int>(static_cast<float>(prof[k]) * (1.0f - fr) + fr * static_cast<float>(prof[k + 1]));
            // Multiplying by 65537 / 2^32 makes 65535 exactly 1.0 as a float, since 65535 x 65537
            // is one less than 2^32.
            light(lx + i, ly + j, sc.glow, static_cast<float>(v * 65537.0 / 4294967296.0));
        }
    // The halo reaches 2.8 times the glow radius and fades in a straight line from 1 at the light
    // to 0 at its rim. It covers the glow too, as a second layer.
    const int Th = static_cast<int>(R * 2.8);
    for (int j = -Th; j <= Th; ++j)
        for (int i = -Th; i <= Th; ++i) {
            const float e = dist(i, j);
            if (out.inside(lx + i, ly + j) && e < static_cast<float>(Th))
                light(lx + i, ly + j, kHalo, 1.0f - e / static_cast<float>(Th));
        }
    // Strength of ghosts, rays and ring, in integer steps: intensity 100 gives 50 * 6 / 5 + 40 =
    // 100, and intensity 1 gives 1 * 6 / 5 + 40 = 41.
    const int K = (50 - (100 - f.intensity) / 2) * 6 / 5 + 40;
    const float k = static_cast<float>(K);
    auto ghost = [&](const Ghost& g, int ex, int ey) {
        // The position is a percentage along the line from the light to (ex, ey): 0 is the light
        // and 100 the end point. The integer division truncates towards zero.
        const int cx = lx + g.position * (ex - lx) / 100, cy = ly + g.position * (ey - ly) / 100;
        const int r = static_cast<int>(static_cast<float>(g.size) * 0.225f * static_cast<float>(M) * 0.01f);
        // A ghost too small for one pixel is left out, which also keeps the divisions by rf away
        // from zero.
        if (r <= 0)
            return;
        const float rf = static_cast<float>(r);
        const Rgb col = kGhostColours[g.colour];
        if (g.kind == Disc && f.shape != 0) {
            const int n = f.shape == 1 ? 5 : 6;
            int vx[6], vy[6];
            for (int i = 0; i < n; ++i) {
                // The first corner points straight up and the others follow at 72 or 60 degrees.
                // Corners are cut to whole pixels, so the edges run between integer points.
                const double a = (f.shape == 1 ? 72.0 : 60.0) * i * kRad;
                vx[i] = cx + static_cast<int>(std::sin(a) * r);
                vy[i] = cy - static_cast<int>(std::cos(a) * r);
            }
            for (int y = cy - r; y <= cy + r; ++y) {
                // Collects where the edges cross this row. The shape is convex, so the smallest
                // and largest crossing bound the filled span.
                std::vector<double> xs;
                for (int i = 0; i < n; ++i) {
                    const int j2 = (i + 1) % n;
                    if (y < std::min(vy[i], vy[j2]) || y > std::max(vy[i], vy[j2]))
                        continue;
                    // A level edge has no single crossing and would divide by zero below, so both
                    // its ends are taken.
                    if (vy[i] == vy[j2]) {
                        xs.push_back(vx[i]);
                        xs.push_back(vx[j2]);
                    } else
                        xs.push_back(vx[i] + static_cast<double>(vx[j2] - vx[i]) * (y - vy[i]) / (vy[j2] - vy[i]));
                }
                // Rows without an edge occur: the lowest corners of the five-sided shape lie about
                // 0.81 r under the centre, while the loop goes on to r.
                if (xs.empty())
                    continue;
                const double l = *std::min_element(xs.begin(), xs.end()), rr = *std::max_element(xs.begin(), xs.end());
                for (int x = static_cast<int>(std::floor(l)); x < static_cast<int>(std::ceil(rr)); ++x) {
                    // Share of the pixel [x, x + 1] that lies within the span. A span from 10.25
                    // to 12.5 covers pixels 10, 11 and 12 by 0.75, 1 and 0.5.
                    const float cov = static_cast<float>(std::min<double>(x + 1, rr) - std::max<double>(x, l));
                    // The strength grows with the distance from the centre: nothing in the middle,
                    // about 0.48 at distance r when k is 100.
                    if (out.inside(x, y) && cov > 0.0f)
                        light(x, y, col, cov * (k * 0.006666667f * (dist(x - cx, y - cy) / rf) * 0.72f));
                }
            }
            return;
        }
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (!out.inside(x, y))
                    continue;
                const float D = dist(x - cx, y - cy);
                // Softens the rim over two pixels: half a pixel inside gives 0.25, and from two
                // pixels inwards the factor is 1.
                const float E = std::min((rf - D) * 0.5f, 1.0f);
                if (g.kind == Disc && D < rf)
                    light(x, y, col, E * k * 0.006666667f * (D / rf) * 0.72f);
                // A quarter sine wave, strongest in the centre and 0 at the rim. The factor k *
                // 0.01 enters twice, so k = 41 leaves about 0.17 of the full strength.
                if (g.kind == BlueSpot && D < rf)
                    light(x, y, kBlueSpot,
                          E * static_cast<float>(std::sin((1.0f - D / rf) * 90.0f * kRad)) * k * 0.01f * k * 0.01f);
                if (g.kind == RainbowRing) {
                    // Depth inside the rim, turned into percent of the radius further down. With r
                    // = 100 and D = 97 it is 2.5.
                    float gg = rf - (D + 0.5f);
                    if (gg < 0.0f)
                        continue;
                    gg = gg / (rf * 0.01f);
                    const int h = static_cast<int>(gg);
                    // The ring takes the outer seven percent of the radius, one percent for each
                    // band h from 0 to 6, and reads colours up to entry 7.
                    if (h > 6)
                        continue;
                    // The first band fades in, the last fades out, and those between are full. At
                    // 2.5, h is 2, t is 1 and w is 0.5, an even mix of colours 2 and 3.
                    const float t = h == 0 ? gg : h == 6 ? 1.0f - (gg - 6.0f) : 1.0f, w = gg - static_cast<float>(h);
                    auto mix = [&](uint16_t p, uint16_t q) {
                        return static_cast<uint16_t>(static_cast<float>(p) * w + static_cast<float>(q) * (1.0f - w));
                    };
                    const Rgb c{mix(kRainbow[h + 1].r, kRainbow[h].r), mix(kRainbow[h + 1].g, kRainbow[h].g),
                                mix(kRainbow[h + 1].b, kRainbow[h].b)};
                    light(x, y, c, k * t * 0.007f * 0.6f);
                }
            }
        if (g.kind == BlueSpot) {
            // A smaller highlight, 52 percent of the radius, moved up and left by a fifth of it: r
            // = 50 gives 26 and an offset of 10. It is laid after the whole spot, so it blends
            // over the blue.
            const int r2 = r * 13 / 25, hx = cx - r / 5, hy = cy - r / 5;
            for (int y = hy - r2; y <= hy + r2; ++y)
                for (int x = hx - r2; x <= hx + r2; ++x) {
                    const float D = dist(x - hx, y - hy);
                    if (out.inside(x, y) && r2 > 0 && D < static_cast<float>(r2))
                        light(x, y, kHighlight, k * (1.0f - D / static_cast<float>(r2)) * 0.01f);
                }
        }
    };
    for (const Ghost& g : kTowardsTarget)
        ghost(g, tx, ty);
    // Round ghosts have a table of their own for the mirrored side. The cornered shapes use the
    // first four ghosts of the target's table again.
    if (f.shape == 0)
        for (const Ghost& g : kTowardsMirror)
            ghost(g, mx, my);
    else
        for (int i = 0; i < 4; ++i)
            ghost(kTowardsTarget[i], mx, my);
    // Rays.
    PlainRand rnd;
    const float b = k * 0.00255f;
    // Integer steps again; a 1x1 picture gives 0.
    const int d = M / 2 * f.intensity / 100;
    for (int ray = 0; ray < 120; ++ray) {
        // Drawn before d is looked at. Skipping it when d is 0 would shift the angles of all the
        // rays.
        const int first = rnd.next();
        // The test on d avoids a modulo by zero. With d = 100 the length lies between 166 and 365,
        // and 10 is the least for small pictures.
        const int len = std::max((d > 0 ? first % (2 * d) : 0) + 5 * d / 3, 10);
        const double a = (rnd.next() % 3600) * 0.1 * kRad;
        const int ex = static_cast<int>(len * std::sin(a)), ey = static_cast<int>(len * std::cos(a));
        // Not zero: with a length of at least 10 the longer component is at least 7, so the
        // divisions by n hold.
        const int n = std::max(std::abs(ex), std::abs(ey));
        const bool xm = std::abs(ex) >= std::abs(ey);
        const int maj = xm ? ex : ey, mnr = xm ? ey : ex;
        for (int i = 0; i < n; ++i) {
            // The minor offset at step i + 1 in 16.16, by its magnitude.
            const int64_t moved = (static_cast<int64_t>(std::abs(mnr)) * 65536 / n) * (i + 1);
            const int sg = mnr < 0 ? -1 : 1;
            const float w = static_cast<float>((moved & 0xFFFF) * 65537.0 / 4294967296.0);
            // The ray fades from b at the light to about a fifth of it at the far end.
            const float A = b * (static_cast<float>(n) - 0.8f * static_cast<float>(i)) / static_cast<float>(n);
            const int along = (maj < 0 ? -1 : 1) * (i + 1), across = sg * static_cast<int>(moved >> 16);
            if (xm) {
                // Shares the strength between the two pixels beside the exact line according to
                // the fraction w, which smooths the ray. The second pixel lies on the side the ray
                // moves towards.
                light(lx + along, ly + across, sc.streak, (1.0f - w) * A);
                light(lx + along, ly + across + sg, sc.streak, w * A);
            } else {
                light(lx + across, ly + along, sc.streak, (1.0f - w) * A);
                light(lx + across + sg, ly + along, sc.streak, w * A);
            }
        }
    }
    // The ring sits at 0.7 of the glow radius: 60 gives 42. A radius of 0 stops the loop below
    // before its division.
    const int Ro = static_cast<int>(R - R * 0.3);
    for (int y = ly - Ro; Ro > 0 && y <= ly + Ro; ++y)
        for (int x = lx - Ro; x <= lx + Ro; ++x) {
            const float h = static_cast<float>(Ro) - (dist(x - lx, y - ly) + 0.5f);
            if (!out.inside(x, y) || h < 0.0f)
                continue;
            const float m = h / (static_cast<float>(Ro) * 0.01f);
            if (static_cast<int>(m) > 7)
                continue;
            // Rises to 1 at four percent inside the ring's edge, then falls: m = 2 gives 0.5 and m
            // = 6 gives 0.525. Just past 4 the falling side starts near 1.025, so the minimum
            // below cuts it to 1.
            float o = m * 0.25f;
            if (o > 1.0f)
                o = (8.1f - m) * 0.25f;
            light(x, y, kOrangeRing, std::min(o, 1.0f) * k * 0.01f * 0.5f);
        }
    return out;
}

// Adds nothing to EngineTest; it gives these tests a suite name. GoogleTest does not allow TEST
// and TEST_F in one suite, which is why the table checks use another name.
class Backlight : public EngineTest {};

// Each case runs with two selections, with and without holes in the alpha, and must equal the
// reference exactly.
TEST_F(Backlight, SchemesShapesAndSizesMatchTheReference)
{
    struct Case {
        int w, h;
        Flare f;
    };
    std::vector<Case> cases = {
        {1, 1, {}},
        {63, 65, {}},
        {200, 130, {0, 100, 0, 20.0f, 20.0f, 80.0f, 80.0f, 30.0f}},
        {200, 130, {2, 1, 1, 50.0f, 40.0f, 10.0f, 90.0f, 12.0f}},
        {130, 200, {1, 55, 2, 70.0f, 30.0f, 20.0f, 60.0f, 100.0f}},
        {120, 90, {1, 100, 0, 150.0f, -40.0f, 80.0f, 80.0f, 5.0f}},     // light outside
        {120, 90, {2, 80, 1, 40.0f, 40.0f, 40.0f, 40.0f, 20.0f}},       // light and target equal
        {50, 50, {1, 100, 0, 20.0f, 20.0f, 80.0f, 80.0f, 1.0f}},        // R = 0
        {1, 1, {1, 1, 0, 20.0f, 20.0f, 80.0f, 80.0f, 30.0f}},           // d = 0
        {2000, 70, {0, 100, 2, 30.0f, 50.0f, 90.0f, 10.0f, 8.0f}},
        {70, 2000, {2, 100, 0, 30.0f, 50.0f, 90.0f, 10.0f, 3.0f}},
    };
    const Selection sels[] = {{}, {true, 5, 4, 50, 40}};
    for (const Case& c : cases)
        for (const Selection& sel : sels)
            for (bool holes : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scheme " << c.f.scheme << " shape " << c.f.shape
                                                << " size " << c.f.size << " sel " << sel.any << " holes " << holes);
                // The layer is built anew for each pass because the filter changes it. The reading
                // in before has to come ahead of run, as the reference works from it.
                makeImage(c.w, c.h, 41, holes);
                select(sel);
                const Image before = readLayer(layer);
                run(new FilterLensFlareWithData(c.f.scheme, c.f.intensity, c.f.shape, c.f.lx, c.f.ly, c.f.tx, c.f.ty,
                                                c.f.size));
                const Image want = merged(before, flareReference(before, c.f), sel);
                const Image got = readLayer(layer);
                ASSERT_TRUE(got == want) << firstDifference(got, want);
            }
}

TEST_F(Backlight, OneTwoThreeAndAllWorkersAndTwoRunsAgree)
{
    const Flare f{1, 100, 1, 30.0f, 40.0f, 70.0f, 60.0f, 40.0f};
    makeImage(300, 200, 5, true);
    const Image before = readLayer(layer);
    const Image want = merged(before, flareReference(before, f), {});
    // 0 stands for all workers and comes twice, so the list also covers two runs under one
    // setting. The same seed rebuilds the same input, which lets one reference serve every pass.
    for (int workers : {1, 2, 3, 0, 0}) {
        setWorkerCount(workers);
        makeImage(300, 200, 5, true);
        run(new FilterLensFlareWithData(f.scheme, f.intensity, f.shape, f.lx, f.ly, f.tx, f.ty, f.size));
        const Image got = readLayer(layer);
        EXPECT_TRUE(got == want) << "workers " << workers << " " << firstDifference(got, want);
    }
    // Puts the shared setting back for later tests. The loop uses EXPECT, so a mismatch does not
    // jump past this line.
    setWorkerCount(0);
}

TEST(BacklightTables, ProfileAndStrength)
{
    const std::vector<uint16_t> p = FilterLensFlare::profileFor(100);
    // Has to be an ASSERT: the checks below index up to 256 and would read outside a shorter
    // table.
    ASSERT_EQ(p.size(), 257u);
    EXPECT_EQ(p[0], 65535);
    EXPECT_EQ(p[62], 65535);
    EXPECT_EQ(p[63], 65535);
    EXPECT_EQ(p[256], 255);
    EXPECT_EQ(FilterLensFlare::profileFor(1)[0], 158 * 255);
    EXPECT_EQ(FilterLensFlare::elementStrength(1), 41);
    EXPECT_EQ(FilterLensFlare::elementStrength(100), 100);
    // The full profile value gives a strength of exactly one.
    EXPECT_EQ(static_cast<float>(65535 * 65537.0 / 4294967296.0), 1.0f);
}

// ---- cross light ----

struct Cross {
    // Types 0 to 3 choose the arms and 4 draws a type per pixel. Modes are 0 for the pixel's own
    // colour, 1 for the given colour, 2 for the palette and 3 for a rainbow. The band low to high
    // is in percent of brightness.
    int type = 0, brightness = 0, size = 30, low = 90, high = 100, mode = 0, seed = 1;
    uint16_t colour[4] = {1000, 30000, 60000, 65535};
};

// Tests the light of each pixel on the input and draws on a copy, so an arm already drawn does not
// become a new source. Random draws happen in row order, and one draw more or fewer changes all
// the stars after it.
Image crossReference(const Image& in, const Cross& p)
{
    Image out = in;
    const int W = in.w, H = in.h;
    PlainRand rnd;
    rnd.state = static_cast<uint32_t>(p.seed);
    // The first thirteen values are thrown away; the stars start with the fourteenth.
    for (int i = 0; i < 13; ++i)
        rnd.next();
    auto level = [&](int x, int y) {
        // Pixels outside or fully transparent get -1, which lies below a band starting at 0 or
        // more, so they neither shine nor count as lit neighbours.
        if (!in.inside(x, y) || in.get(3, x, y) == 0)
            return -1;
        HsvColor hsv;
        hsv.setRgb16(in.get(0, x, y), in.get(1, x, y), in.get(2, x, y));
        // Full colour costs half the brightness: saturation 0 with value 100 gives 100, while
        // saturation 100 with value 100 gives 50.
        return static_cast<int>((1.0f - hsv.saturation * 0.01f * 0.5f) * (hsv.value * 0.01f) * 100.0f);
    };
    auto lit = [&](int x, int y) {
        const int v = level(x, y);
        return p.low <= v && v <= p.high;
    };
    uint16_t L[3];
    auto put = [&](int x, int y, float s) {
        if (!out.inside(x, y))
            return;
        uint16_t* ch[3] = {&out.at(0, x, y), &out.at(1, x, y), &out.at(2, x, y)};
        uint16_t& A = out.at(3, x, y);
        // The channels blend by the alpha the pixel had before, so they are laid ahead of the
        // alpha update.
        LightCompositing::layChannels(ch, L, s, A);
        const uint32_t al = static_cast<uint32_t>(static_cast<int32_t>(s * 65535.0f));
        // Multiplies the two transparencies. The extra 1 for al under 32768 makes the factor 65536
        // at al = 0, so an empty light keeps the alpha exactly; plainLight's alpha rule puts its
        // extra 1 on al instead.
        A = static_cast<uint16_t>(65535u - (((65535u - A) * ((65535u - al) + (al < 32768 ? 1u : 0u))) >> 16));
    };
    auto liftUp = [&](uint16_t c[3]) {
        // Brightness 100 mixes in 0.9 of white, so some colour remains. Brightness 50 lifts a
        // channel of 0 to 29490.
        const float e = static_cast<float>(p.brightness) * 0.9f * 0.01f;
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<uint16_t>(e * 65535.0f + (1.0f - e) * static_cast<float>(c[i]));
    };
    int palette = 0;
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            int t = p.type;
            // Drawn ahead of the lit test, so dark pixels use up a value as well. Moving it behind
            // the test would change the whole picture.
            if (p.type == 4)
                t = rnd.next() % 4;
            if (!lit(j, i))
                continue;
            // Mode 3 starts from white here, which colours the centre; the arms get their colours
            // step by step in colourAt.
            for (int c = 0; c < 3; ++c)
                L[c] = p.mode == 0 ? in.get(c, j, i) : p.mode == 1 ? p.colour[c] : p.mode == 2 ? FilterCrossLight::kPalette[palette][c] : 65535;
            liftUp(L);
            put(j, i, 1.0f);
            if (p.size != 0) {
                // Number of lit direct neighbours, 0 to 4. It tells lone points from the inside of
                // bright areas.
                const int q = lit(j - 1, i) + lit(j + 1, i) + lit(j, i - 1) + lit(j, i + 1);
                int n;
                // Short circuit matters: a lone pixel takes no draw for the test. Lone pixels, and
                // 15 of 16 draws for the others, get a short arm, 1 to 10 for size 30. The maximum
                // avoids a modulo by zero for sizes under 3.
                if (q == 0 || (rnd.next() & 15) != 0)
                    n = rnd.next() % std::max(p.size / 3, 1) + 1;
                else if (q == 4 && (rnd.next() & 7) == 0)
                    n = (p.size + rnd.next() % (p.size * 5 / 2)) * 3 / 2;
                else
                    n = rnd.next() % p.size + 1;
                auto colourAt = [&](int k, int len) {
                    // The rainbow fills L anew at each step, so the brightness lift must follow
                    // each time. In the other modes L stays as set for the star.
                    if (p.mode == 3) {
                        FilterCrossLight::rainbow(k, len, L);
                        liftUp(L);
                    }
                };
                auto plus = [&](int len) {
                    for (int k = 1; k <= len; ++k) {
                        colourAt(k, len);
                        // The arm fades in a straight line and reaches 0 at its last step, k =
                        // len.
                        const float s = 1.0f - static_cast<float>(k) / static_cast<float>(len);
                        put(j - k, i, s);
                        put(j + k, i, s);
                        put(j, i - k, s);
                        put(j, i + k, s);
                    }
                };
                auto diag = [&](int len) {
                    for (int k = 1; k <= len; ++k) {
                        colourAt(k, len);
                        const float s = 1.0f - static_cast<float>(k) / static_cast<float>(len);
                        // The pixels beside the diagonal get 2/7 of the sum of this step's and the
                        // previous step's strength, which fills the corners of the staircase. For
                        // len = 4 and k = 1 it is (1 + 0.75) * 2/7 = 0.5.
                        const float side = (1.0f - static_cast<float>(k - 1) / static_cast<float>(len) + s) * 0.2857143f;
                        for (int dy = -1; dy <= 1; dy += 2)
                            for (int dx = -1; dx <= 1; dx += 2) {
                                put(j + dx * k, i + dy * k, s);
                                put(j + dx * k - dx, i + dy * k, side);
                                put(j + dx * k, i + dy * k - dy, side);
                            }
                    }
                };
                if (t == 0)
                    plus(n);
                else if (t == 1)
                    diag(n);
                else if (t == 3) {
                    plus(n);
                    // A diagonal step is longer by the root of two, so 0.7071 of the steps reach
                    // about as far as the straight arms. For n = 1 this is 0 and no diagonal is
                    // drawn.
                    diag(static_cast<int>(static_cast<float>(n) * 0.7071f));
                } else {
                    const float nf = static_cast<float>(n);
                    for (int k = 1; k <= n; ++k) {
                        colourAt(k, n);
                        put(j, i - k, 1.0f - static_cast<float>(k) / nf);
                        put(j, i + k, 1.0f - static_cast<float>(k) / nf);
                    }
                    // Four shallow arms, two pixels across for each one down or up, which with the
                    // vertical line makes six. Each pair holds the x and y direction.
                    const int dirs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
                    // Each round covers two columns, so k grows by 2. The bound k < n keeps l, the
                    // strength at k + 1, from going negative. The first round starts on the centre
                    // pixel itself.
                    for (const auto& dd : dirs)
                        for (int k = 1, x = j, y = i; k < n; k += 2, x += 2 * dd[0], y += dd[1]) {
                            colourAt(k, n);
                            const float g = 1.0f - static_cast<float>(k) / nf, l = 1.0f - static_cast<float>(k + 1) / nf;
                            put(x, y, g);
                            // A third of the strengths of steps k and k - 1 goes to the pixel
                            // behind in y, softening the jump between rows.
                            put(x, y - dd[1], (g + 1.0f - static_cast<float>(k - 1) / nf) * 0.33333334f);
                            put(x + dd[0], y, l);
                            put(x + dd[0], y + dd[1], l * 2.0f * 0.33333334f);
                        }
                }
            }
            // Moves on after each lit pixel in all modes, so palette colours follow the order of
            // the stars, not their position.
            palette = (palette + 1) % 7;
        }
    return out;
}

class CrossLight : public EngineTest {
protected:
    // Dark noise with scattered bright and coloured spots.
    void makeSpots(int w, int h, uint32_t seed, bool holes)
    {
        // Supplies the alpha, with its holes; the loop below replaces just the three colour
        // channels.
        makeImage(w, h, seed, holes);
        std::mt19937 rng(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // About six pixels in a hundred are bright, with channels from 60000 up. The rest
                // stay under 30000, less than 46 percent, and so outside the default band from 90.
                const uint32_t r = rng() % 100;
                for (int c = 0; c < 3; ++c) {
                    const uint16_t v = r < 6 ? static_cast<uint16_t>(60000 + rng() % 5536) : static_cast<uint16_t>(rng() % 30000);
                    layer->channel(c)->setValueAt(Point(x, y), v, false);
                }
            }
    }
    void runCross(const Cross& p)
    {
        auto* f = new FilterCrossLightWithData();
        f->setup(p.type, p.brightness, p.size, p.low, p.high, p.mode, p.colour, p.seed);
        run(f);
    }
};

TEST_F(CrossLight, TypesModesAndBandsMatchTheReference)
{
    std::vector<std::pair<std::pair<int, int>, Cross>> cases;
    // All five types with all four modes. As 7 is larger than the number of modes, type * 7 + mode
    // gives each of the twenty cases its own seed.
    for (int type = 0; type <= 4; ++type)
        for (int mode = 0; mode <= 3; ++mode) {
            Cross c;
            c.type = type;
            c.mode = mode;
            c.size = 8 + type * 3;
            c.brightness = mode * 20;
            c.seed = type * 7 + mode;
            cases.push_back({{63, 65}, c});
        }
    // Size 0 draws centres alone, while type 4 still takes a draw per pixel.
    Cross zero;
    zero.size = 0;
    zero.type = 4;
    cases.push_back({{63, 65}, zero});
    // The whole band lights every pixel that is not fully transparent, so four lit neighbours are
    // common and the long arms get used.
    Cross whole;
    whole.low = 0;
    whole.high = 100;
    whole.size = 3;
    whole.type = 2;
    cases.push_back({{40, 30}, whole});
    Cross edge;
    edge.low = 100;
    edge.high = 0;   // the band is ordered
    // Far larger than the picture, so most arms can run over the border.
    edge.size = 1000;
    edge.type = 3;
    cases.push_back({{30, 20}, edge});
    cases.push_back({{1, 1}, Cross{}});
    cases.push_back({{2000, 7}, Cross{}});
    cases.push_back({{7, 2000}, Cross{}});
    const Selection sels[] = {{}, {true, 3, 2, 30, 25}};
    for (const auto& [size, p] : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " type " << p.type << " mode "
                                            << p.mode << " size " << p.size << " band " << p.low << ".." << p.high
                                            << " sel " << sel.any);
            makeSpots(size.first, size.second, 13u + static_cast<uint32_t>(p.seed), true);
            select(sel);
            const Image before = readLayer(layer);
            runCross(p);
            // The reference takes the band as given, and 100 to 0 would light nothing. The
            // filter's setup orders the two ends, so the same is done here.
            Cross ordered = p;
            ordered.low = std::min(p.low, p.high);
            ordered.high = std::max(p.low, p.high);
            const Image want = merged(before, crossReference(before, ordered), sel);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
        }
}

TEST_F(CrossLight, BlackImageDrawsNothingAndRunsRepeat)
{
    // Black has brightness 0, outside the default band of 90 to 100, so there is no source and the
    // layer must come back unchanged.
    makeImage(50, 40, 1);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                layer->channel(c)->setValueAt(Point(x, y), 0, false);
    const Image black = readLayer(layer);
    runCross(Cross{});
    EXPECT_TRUE(readLayer(layer) == black);

    Cross p;
    // Type 4 depends on the random sequence at each pixel, so equal results for all worker counts
    // show that the draws do not depend on how the work is divided.
    p.type = 4;
    p.size = 20;
    p.low = 50;
    makeSpots(120, 90, 9, false);
    const Image before = readLayer(layer);
    const Image want = merged(before, crossReference(before, p), {});
    for (int workers : {1, 2, 3, 0}) {
        setWorkerCount(workers);
        makeSpots(120, 90, 9, false);
        runCross(p);
        EXPECT_TRUE(readLayer(layer) == want) << "workers " << workers;
    }
    setWorkerCount(0);
}

TEST(CrossLightSetup, OutOfListValuesAndTheSizeClamp)
{
    FilterCrossLight f;
    EXPECT_EQ(f.type, FilterCrossLight::EightWays);
    EXPECT_EQ(f.bandLow, 50);
    const uint16_t c[4] = {1, 2, 3, 4};
    // Type 9 and mode 7 are outside their lists and fall back to a default, the negative size
    // becomes 0, and the band 70 to 20 is turned round.
    f.setup(9, 0, -5, 70, 20, 7, c, 3);
    EXPECT_EQ(f.type, FilterCrossLight::EightWays);
    EXPECT_EQ(f.colourMode, FilterCrossLight::Original);
    EXPECT_EQ(f.size, 0);
    EXPECT_EQ(f.bandLow, 20);
    EXPECT_EQ(f.bandHigh, 70);
    // The length rule in crossReference multiplies the size by 5, which would overflow int for
    // this value, so a limit on the size matters.
    f.setup(0, 0, 2147483647, 0, 0, 0, c, 3);
    EXPECT_EQ(f.size, FilterCrossLight::kMaxSize);
}

// ---- zoom ----

struct Zoom {
    // Kind 0 samples along a straight line to the centre, 1 along an arc around it, and 2 along a
    // line that twists. Precision 0, 1 and 2 take a quarter, half or all of the samples. The angle
    // is in degrees.
    int kind = 0, precision = 1, strength = 50, clear = 50, angle = 0;
};

// Averages samples from the input for the even square rings around the centre, then fills most
// pixels of the odd rings from the finished rings on either side. The even pass must be complete
// before the odd one starts.
Image zoomReference(const Image& in, const Zoom& z)
{
    Image out = in;
    const int W = in.w, H = in.h, M = std::max(W, H), cx = W / 2, cy = H / 2, half = std::max(cx, cy);
    // The clear ratio is a percentage of half the longer side: 100 on a side of 200 gives a radius
    // of 100.
    const float r0 = static_cast<float>(z.clear) * static_cast<float>(M) * 0.005f;
    const float g = static_cast<float>(z.strength) * static_cast<float>(M) * 0.0033333334f;
    const float D = static_cast<float>(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H));
    auto full = [&](int x, int y) {
        const int dx = cx - x, dy = cy - y;
        const float d = dist(dx, dy);
        // The centre has d = 0 and returns here, before the divisions by d. An arc also needs a
        // positive span between the clear radius and half the side, as the angle is divided by it.
        if (d <= r0 || (z.kind == 1 && !(static_cast<float>(half) - r0 > 0.0f)))
            return;
        // Path length in pixels: 0 at the clear radius and growing with distance, measured against
        // the diagonal.
        const float lam = (d - r0) * g / D;
        int F = std::max(static_cast<int>(lam), 1);
        // Number of steps, at least 1 because it divides below. A path of 9 gives 2, 4 or 9 for
        // precision 0, 1 or 2.
        F = z.precision == 0 ? (F < 4 ? 1 : F >> 2) : z.precision == 1 ? (F < 2 ? 1 : F >> 1) : F;
        const int64_t vx = static_cast<int64_t>(lam * static_cast<float>(dx) / d * 65536.0f);
        const int64_t vy = static_cast<int64_t>(lam * static_cast<float>(dy) / d * 65536.0f);
        const float T = z.kind == 1 ? static_cast<float>(z.angle) * (d - r0) / (static_cast<float>(half) - r0) : 0.0f;
        uint64_t acc[3] = {0, 0, 0}, asum = 0;
        uint32_t m = 0;
        for (int k = 0; k <= F; ++k) {
            // Starts from the pixel's middle in 16.16 and goes towards the centre. The step vx / F
            // is truncated once and then multiplied, so the last sample can fall slightly short of
            // the full path.
            int64_t sx = (static_cast<int64_t>(x) * 65536 + 32768 + k * (vx / F)) >> 16;
            int64_t sy = (static_cast<int64_t>(y) * 65536 + 32768 + k * (vy / F)) >> 16;
            if (z.kind == 1) {
                // Replaces the straight position. The samples spread evenly from -T/2 to T/2, so
                // the blur lies on both sides of the pixel.
                const double th = (-T / 2.0f + static_cast<float>(k) * T / static_cast<float>(F)) * kRad;
                sx = static_cast<int64_t>((x - cx) * std::cos(th) - (y - cy) * std::sin(th) + cx);
                sy = static_cast<int64_t>((y - cy) * std::cos(th) + (x - cx) * std::sin(th) + cy);
            } else if (z.kind == 2) {
                // Twist keeps the straight sample's distance from the centre and turns its
                // direction, measured clockwise from straight up.
                double phi = std::atan2(static_cast<double>(sx - cx), static_cast<double>(cy - sy));
                // Radians to degrees through a double division. A phi of 0 gives infinity first
                // and then 0, so that direction needs no special case.
                phi = 180.0 / (3.1415927 / phi);
                if (phi < 0.0)
                    phi += 360.0;
                const double rho = std::sqrt(static_cast<double>((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy)));
                // Fewer samples advance by larger steps, so the twist spans about the same turn at
                // each precision.
                const int e = k * (z.precision == 0 ? 4 : z.precision == 1 ? 2 : 1);
                const double psi = (phi + static_cast<double>(e) * z.angle / half) * kRad;
                sx = cx + static_cast<int64_t>(rho * std::sin(psi));
                sy = cy - static_cast<int64_t>(rho * std::cos(psi));
            }
            // Samples beyond the border repeat the edge pixel instead of being dropped, so the
            // count stays F + 1.
            sx = std::clamp<int64_t>(sx, 0, W - 1);
            sy = std::clamp<int64_t>(sy, 0, H - 1);
            const uint16_t a = in.get(3, static_cast<int>(sx), static_cast<int>(sy));
            asum += a;
            // Transparent samples add nothing to the colour, which is averaged over the m others,
            // but they do count in the alpha. One opaque and one empty sample give the full colour
            // at half alpha. Without a visible sample the old colour stays.
            if (a) {
                for (int c = 0; c < 3; ++c)
                    acc[c] += in.get(c, static_cast<int>(sx), static_cast<int>(sy));
                ++m;
            }
        }
        if (m)
            for (int c = 0; c < 3; ++c)
                out.at(c, x, y) = static_cast<uint16_t>(acc[c] / m);
        out.at(3, x, y) = static_cast<uint16_t>(asum / static_cast<uint64_t>(F + 1));
    };
    const int rings = M / 2 + 1;
    auto walk = [&](int i, const auto& visit) {
        // Top and bottom rows include the corners and the two side columns leave them out, so from
        // ring 1 on each pixel is visited once.
        for (int j = 0; j <= 2 * i; ++j)
            visit(cx - i + j, cy - i, 0);
        for (int j = 0; j <= 2 * i; ++j)
            visit(cx - i + j, cy + i, 1);
        for (int j = 1; j < 2 * i; ++j)
            visit(cx - i, cy - i + j, 2);
        for (int j = 1; j < 2 * i; ++j)
            visit(cx + i, cy - i + j, 3);
    };
    for (int i = 0; i < rings; i += 2)
        walk(i, [&](int x, int y, int) {
            // Rings follow the longer side and so reach outside the shorter one.
            if (in.inside(x, y))
                full(x, y);
        });
    for (int i = 1; i < rings; i += 2)
        walk(i, [&](int x, int y, int side) {
            if (!in.inside(x, y))
                return;
            double p[2][2];
            for (int q = 0; q < 2; ++q) {
                // Makes p[0] the crossing with the next ring outwards and p[1] the one inwards on
                // all four sides: at the top outwards is y - 1, at the bottom y + 1.
                const int o = (q == 0) == (side == 0 || side == 2) ? -1 : 1;
                if (side < 2) {
                    p[q][1] = y + o;
                    // Follows the line from the centre through the pixel. The divisor is the ring
                    // number up to its sign, so never 0 here. With the centre at 32 and the pixel
                    // (33, 29), the outer point is x = 33.33 on row 28 and the inner one 32.67 on
                    // row 30.
                    p[q][0] = cx + static_cast<double>(x - cx) * (y + o - cy) / (y - cy);
                } else {
                    p[q][0] = x + o;
                    p[q][1] = cy + static_cast<double>(y - cy) * (x + o - cx) / (x - cx);
                }
            }
            // Testing the outer point is enough, as the inner one lies nearer the centre. Pixels
            // too close to the border are sampled from the input instead.
            if (!(p[0][0] > 0 && p[0][0] < W - 2 && p[0][1] > 0 && p[0][1] < H - 2)) {
                full(x, y);
                return;
            }
            const int x1 = static_cast<int>(p[0][0] + 0.5), y1 = static_cast<int>(p[0][1] + 0.5);
            const int x2 = static_cast<int>(p[1][0] + 0.5), y2 = static_cast<int>(p[1][1] + 0.5);
            // Read from out, where the even rings are finished. Inside the clear radius they still
            // hold the input.
            const uint32_t a1 = out.get(3, x1, y1), a2 = out.get(3, x2, y2);
            if (!a1 && !a2)
                return;
            // A transparent neighbour lends no colour, but it halves the alpha below: 65535 and 0
            // give 32767.
            for (int c = 0; c < 3; ++c) {
                const uint32_t c1 = out.get(c, x1, y1), c2 = out.get(c, x2, y2);
                out.at(c, x, y) = static_cast<uint16_t>(a1 && a2 ? (c1 + c2) >> 1 : a1 ? c1 : c2);
            }
            out.at(3, x, y) = static_cast<uint16_t>((a1 + a2) >> 1);
        });
    return out;
}

class ZoomTest : public EngineTest {};

TEST_F(ZoomTest, KindsPrecisionsAndClearRatiosMatchTheReference)
{
    struct Case {
        int w, h;
        Zoom z;
    };
    std::vector<Case> cases = {{1, 1, {}}, {2, 1, {}}, {1, 2, {2, 1, 50, 0, 30}}};
    // Strength runs from 1 to 69 along with kind and precision, so weak and strong paths both
    // occur. Only kinds 1 and 2 get an angle.
    for (int kind = 0; kind <= 2; ++kind)
        for (int precision = 0; precision <= 2; ++precision)
            for (int clear : {0, 50, 100})
                cases.push_back({63, 65, {kind, precision, 1 + 33 * precision + kind, clear, kind == 1 ? 40 : kind == 2 ? -30 : 0}});
    cases.push_back({64, 64, {0, 0, 2, 0, 0}});      // short paths: F below 4
    cases.push_back({64, 64, {0, 2, 100, 100, 0}});  // the clear circle, even side
    cases.push_back({200, 130, {1, 1, 60, 100, 90}}); // the arc's span runs out
    cases.push_back({200, 130, {2, 2, 100, 10, 45}});
    cases.push_back({2000, 7, {0, 1, 50, 20, 0}});
    cases.push_back({7, 2000, {1, 0, 70, 20, 1}});
    const Selection sels[] = {{}, {true, 4, 6, 50, 47}};
    for (const Case& c : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " kind " << c.z.kind << " precision " << c.z.precision
                                            << " strength " << c.z.strength << " clear " << c.z.clear << " angle "
                                            << c.z.angle << " sel " << sel.any);
            makeImage(c.w, c.h, 7u + static_cast<uint32_t>(c.z.clear), true);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterDashWithData(c.z.kind, c.z.precision, c.z.strength, c.z.clear, c.z.angle));
            const Image want = merged(before, zoomReference(before, c.z), sel);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
        }
}

TEST_F(ZoomTest, CentreUntouchedAndWorkersAgree)
{
    makeImage(65, 65, 3);
    const Image before = readLayer(layer);
    // Clear ratio 100 on a side of 65 gives a radius of 32.5, so the circle of 32 checked below
    // lies inside it.
    run(new FilterDashWithData(0, 2, 100, 100, 0));
    const Image got = readLayer(layer);
    // Within half the side of the centre nothing is written.
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) <= 32 * 32 && std::max(std::abs(x - 32), std::abs(y - 32)) % 2 == 0) {
                ASSERT_EQ(got.get(0, x, y), before.get(0, x, y)) << x << "," << y;
            }
    makeImage(300, 170, 8, true);
    // Twist with holes in the alpha, run at half precision, so both the sampled and the averaged
    // rings take part in the worker comparison.
    const Zoom z{2, 1, 70, 10, 25};
    const Image src = readLayer(layer);
    const Image want = merged(src, zoomReference(src, z), {});
    for (int workers : {1, 2, 3, 0}) {
        setWorkerCount(workers);
        makeImage(300, 170, 8, true);
        run(new FilterDashWithData(z.kind, z.precision, z.strength, z.clear, z.angle));
        EXPECT_TRUE(readLayer(layer) == want) << "workers " << workers;
    }
    setWorkerCount(0);
}

TEST(ZoomSetup, ClampsByKind)
{
    const FilterDash d;
    EXPECT_EQ(d.precision, 1);
    EXPECT_EQ(d.strength, 100);
    EXPECT_EQ(d.clearRatio, 35);
    // Precision 9 falls back to 1, while strength 0 and clear ratio 101 move to the nearest limit.
    const FilterDash twist(2, 9, 0, 101, -90);
    EXPECT_EQ(twist.precision, 1);
    EXPECT_EQ(twist.strength, 1);
    EXPECT_EQ(twist.clearRatio, 100);
    // The angle's range depends on the kind: the twist stops at -45, the arc is held between 1 and
    // 90, and the straight zoom, whose reference does not read the angle, keeps 500.
    EXPECT_EQ(twist.angle, -45);
    EXPECT_EQ(FilterDash(1, 0, 50, 50, 0).angle, 1);
    EXPECT_EQ(FilterDash(1, 0, 50, 50, 500).angle, 90);
    EXPECT_EQ(FilterDash(0, 0, 50, 50, 500).angle, 500);
}

} // namespace
} // namespace QV::enginetest
