/*
 * Checks how 16-bit tile colours become display bytes: the tone curve, plain and dithered
 * conversion, the five-bit dither and the checkerboard tile. Expected values are worked out here
 * from formulas and small matrices, then compared with what the static functions of the view base
 * class return. Gamma, dither and fine conversion are process-wide, so the tests that set them
 * first hold a guard that puts the old values back. The last test uses live views to show that a
 * setting refreshes them only when its value really changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/host/CacheView.h"

namespace QV {
namespace {

using View = FBitmap::CacheViewBase;

// Restores the process-wide settings a test changed.
struct SettingsGuard {
    // The initialisers read the settings when the guard is built, so it has to be declared before
    // the first setter call.
    float gamma = View::displayGamma();
    bool dither = View::dither(), fine = View::fineConvert();
    ~SettingsGuard()
    {
        View::setDisplayGamma(gamma);
        View::setDither(dither);
        View::setFineConvert(fine);
    }
};

// The tone curve written out: a cubic through (A, B) sampled 1024 times.
void referenceTables(float g, uint16_t wide[256])
{
    for (int i = 0; i < 256; ++i)
        wide[i] = 0;
    // Both inner control points are (A, B). At g = 0 the two coordinates are equal and input maps
    // to itself apart from sampling; a positive g lifts B above A and brightens.
    const long double A = 0.5L - g, B = 0.5L + g;
    for (int i = 0; i < 1024; ++i) {
        // The product is rounded to float before it widens, and that rounding can decide which
        // entry a sample near a boundary falls in. Sample 1023 comes out at about 1, the end of
        // the curve.
        const long double t = static_cast<float>(i) * 0.0009775171f;
        const long double u = 1 - t;
        const long double c = 3 * t * u * u + 3 * t * t * u;
        const int index = static_cast<int>(255 * (t * t * t + A * c));
        long double v = std::trunc(65535 * (t * t * t + B * c));
        // Several samples can land on one entry and the last one wins, so the loop has to run
        // upward.
        wide[index] = static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
    }
}

TEST(DisplayConversion, ToneTablesFollowTheCurveAndAreTheSameEverywhere)
{
    SettingsGuard guard;
    uint64_t hash = 1469598103934665603ULL;
    for (int k = -50; k <= 50; ++k) {
        const float g = static_cast<float>(k * 0.01);
        View::setDisplayGamma(g);
        uint16_t want[256];
        referenceTables(g, want);
        const uint16_t* wide = View::toneTable16();
        const uint8_t* narrow = View::toneTable8();
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(wide[i], want[i]) << "gamma " << g << " entry " << i;
            ASSERT_EQ(narrow[i], want[i] >> 8);
            hash = (hash ^ wide[i]) * 1099511628211ULL;
        }
    }
    // Computed by the native build; the Windows build must agree.
    EXPECT_EQ(hash, 0xa6a36ceede775201ULL) << std::hex << hash;
}

TEST(DisplayConversion, GammaOutOfRangeIsKeptInRange)
{
    SettingsGuard guard;
    View::setDisplayGamma(0.3f);
    View::setDisplayGamma(std::nanf(""));
    EXPECT_EQ(View::displayGamma(), 0.3f);
    View::setDisplayGamma(7.0f);
    EXPECT_EQ(View::displayGamma(), 0.5f);
    View::setDisplayGamma(-1e30f);
    EXPECT_EQ(View::displayGamma(), -0.5f);
}

TEST(DisplayConversion, ToneCorrection)
{
    SettingsGuard guard;
    View::setDisplayGamma(0.25f);
    const uint16_t* t = View::toneTable16();
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(t[i], t[i - 1]);
    // The last sample to reach entry 0 is number 5: t is about 0.00489, which gives an index of
    // 0.93 cut to 0 and a value of 717.
    EXPECT_LT(t[0], 0x400);
    EXPECT_EQ(t[255], 65535);
    const uint32_t grey = View::toDisplayColor(0x00808080);
    EXPECT_GT(grey & 0xFF, 0x80u);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    // Uniform tiles stay uniform; tiles with samples go through the table.
    PixBlk8 r(0x4000), g(0x8000), b(0xFF00);
    View::applyDisplayTone(r, g, b);
    EXPECT_TRUE(r.isUniform());
    // A fill is looked up by its high byte, and multiplying the resulting byte by 257 repeats it
    // in both halves, as 0x12 becomes 0x1212.
    EXPECT_EQ(r.fill, (t[0x40] >> 8) * 257);
    EXPECT_EQ(b.fill, 0xFFFF);
    PixBlk8 r2(0x4000), g2(0), b2(0);
    g2.writableDataExpanded()[5] = 0x80;
    View::applyDisplayTone(r2, g2, b2);
    ASSERT_TRUE(r2.hasBlock());
    EXPECT_EQ(r2.data()[100], t[0x40] >> 8);
    EXPECT_EQ(g2.data()[5], t[0x80] >> 8);
    // Near 0 nothing changes, swatches included.
    View::setDisplayGamma(0.0f);
    EXPECT_EQ(View::toDisplayColor(0xAB123456), 0x00123456u);
    PixBlk8 r3(0x4000), g3(0), b3(0);
    View::applyDisplayTone(r3, g3, b3);
    EXPECT_EQ(r3.fill, 0x4040);
}

TEST(DisplayConversion, FineConversionDithersTheLowByte)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    PixBlkRGB in;
    // The low byte 0xC0 is 192, so the 12 cells with 16 * B below it give 0x81 and the other four
    // give 0x80, which averages out to the 16-bit value.
    in.red = PixBlk16(0x80C0);
    in.green = PixBlk16(0xFFFF);
    uint16_t* blue = in.blue.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        blue[i] = static_cast<uint16_t>(i * 16 + i / 7);
    PixBlk8 r, g, b;
    View::convertTileFine(in, r, g, b);
    ASSERT_TRUE(r.hasBlock());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int B = bayer[y % 4][x % 4];
            EXPECT_EQ(r.data()[y * 64 + x], 16 * B < 0xC0 ? 0x81 : 0x80);
            EXPECT_EQ(g.data()[y * 64 + x], 0xFF);
            const uint32_t s = blue[y * 64 + x], hi = s >> 8, lo = s & 0xFF;
            // The comparison is strict, so a low byte of 0 is not raised even in cell 0, and a
            // high byte of 255 stays there instead of wrapping.
            EXPECT_EQ(b.data()[y * 64 + x], lo > 16u * B ? std::min(hi + 1, 255u) : hi);
        }
    PixBlk8 pr, pg, pb;
    View::convertTilePlain(in, pr, pg, pb);
    EXPECT_EQ(pr.fill, 0x8080);
    EXPECT_EQ(pb.data()[300], blue[300] >> 8);
}

TEST(DisplayConversion, DitherLevelTableAndFiveBitDither)
{
    const uint16_t* e = View::ditherLevels();
    // An entry packs a five-bit level from bit 10 up, the position among the inputs sharing that
    // level in bits 5 to 9, and the low output bits in bits 0 to 4.
    auto level = [&](int v) { return e[v] >> 10; };
    auto run = [&](int v) { return (e[v] >> 5) & 31; };
    EXPECT_EQ(e[0], 0);
    struct Row {
        int v, level, run;
    };
    for (Row r : {Row{1, 0, 1}, Row{8, 0, 8}, Row{9, 1, 1}, Row{41, 4, 9}, Row{42, 5, 1}, Row{255, 31, 0}}) {
        EXPECT_EQ(level(r.v), r.level) << r.v;
        EXPECT_EQ(run(r.v), r.run) << r.v;
    }
    for (int v = 1; v < 255; ++v) {
        // For v = 41, 31 * 41 / 255 is 4.98, so the level is 5 - 1 = 4. Inputs 33 to 41 share it
        // and 41 is the ninth, hence run 9.
        const int L = static_cast<int>(std::ceil(31.0 * v / 255)) - 1;
        int first = v;
        while (first > 1 && static_cast<int>(std::ceil(31.0 * (first - 1) / 255)) - 1 == L)
            --first;
        EXPECT_EQ(level(v), L) << v;
        EXPECT_EQ(run(v), v - first + 1) << v;
        EXPECT_EQ(e[v] & 31, 7);
    }
    static const int m[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};
    // Blue 8 has level 0 and run 8, which beats even the largest matrix value, 7, so every pixel
    // steps up to level 1: 1 << 3 | 7 = 15.
    PixBlk8 r(0xFFFF), g(0), b(0x0808);
    uint8_t* d = nullptr;
    PixBlk8 data(0);
    d = data.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(i * 7);
    PixBlk8 copy(data);
    View::ditherTile(r, g, b);
    for (int i = 0; i < 4096; ++i) {
        EXPECT_EQ(r.data()[i], 255);
        EXPECT_EQ(g.data()[i], 0);
        EXPECT_EQ(b.data()[i], 15);
    }
    PixBlk8 x(0), y(0);
    View::ditherTile(data, x, y);
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col) {
            const int v = static_cast<uint8_t>((row * 64 + col) * 7);
            const int want = ((level(v) + (run(v) > m[row % 4][col % 4] ? 1 : 0)) << 3) | (e[v] & 31);
            EXPECT_EQ(data.data()[row * 64 + col], want);
        }
    // The dithered tile was private: the copy still holds the old bytes.
    EXPECT_EQ(copy.data()[1], 7);
}

TEST(DisplayConversion, Checkerboard)
{
    const PixBlkRGB& c = View::checkerboardTile();
    for (const PixBlk16* t : {&c.red, &c.green, &c.blue})
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Odd squares are solid white and even ones alternate rows, so (0,0) is 0xCC00
                // while (0,1) and (8,0) are white.
                const bool odd = ((x / 8) + (y / 8)) % 2 == 1;
                EXPECT_EQ(t->data()[y * 64 + x], odd || y % 2 == 1 ? 0xFFFF : 0xCC00) << x << "," << y;
            }
    EXPECT_EQ(&View::checkerboardTile(), &c);
}

struct CountingView : FBitmap::CacheViewBase {
    explicit CountingView(FBitmap* node) : CacheViewBase(node) {}
    void refreshAll() override
    {
        ++refreshes;
        CacheViewBase::refreshAll();
    }
    int refreshes = 0;
};

TEST(DisplayConversion, SettingChangesRefreshEveryViewOnce)
{
    SettingsGuard guard;
    QV::testing::FakeNode node(200, 100);
    const int before = View::viewCount();
    {
        CountingView a(&node), b(&node);
        EXPECT_EQ(View::viewCount(), before + 2);
        // With the marks cleared, the mark found further down can only come from a refresh.
        a.markAll(false);
        View::setDither(View::dither());
        View::setFineConvert(View::fineConvert());
        View::setDisplayGamma(View::displayGamma());
        EXPECT_EQ(a.refreshes, 0);
        View::setDither(!View::dither());
        EXPECT_EQ(a.refreshes, 1);
        EXPECT_EQ(b.refreshes, 1);
        EXPECT_TRUE(a.testScreenTile(Point(3, 1)));
        View::setFineConvert(!View::fineConvert());
        // The starting gamma must be below 0.5, since a sum clamped back to the old value would be
        // no change.
        View::setDisplayGamma(View::displayGamma() + 0.125f);
        EXPECT_EQ(a.refreshes, 3);
        EXPECT_EQ(b.refreshes, 3);
    }
    EXPECT_EQ(View::viewCount(), before);
}

} // namespace
} // namespace QV
