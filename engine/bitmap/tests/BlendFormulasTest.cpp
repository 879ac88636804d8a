#include "engine/bitmap/BlendFormulas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace QV::blend;

TEST(BlendFormulas, Ratio16MatchesReciprocalTable)
{
    EXPECT_EQ(ratio16(5, 5), 0xFFFF);
    EXPECT_EQ(ratio16(0, 0), 0xFFFF);
    EXPECT_EQ(ratio16(1000, 40000), 1638);
    EXPECT_EQ(ratio16(0x4000, 0x8000), 0x7FFF);
    EXPECT_EQ(ratio16(100, 200), 32767);
    // Reciprocal entries of the engine table: 0 -> 0xFFFE, 16384 -> 0x5554, 32767 -> 0.
    EXPECT_EQ((0xFFFF0000u / 0x8000u) & 0xFFFF, 0xFFFEu);
    EXPECT_EQ((0xFFFF0000u / (0x8000u + 16384)) & 0xFFFF, 0x5554u);
    EXPECT_EQ((0xFFFF0000u / 0xFFFFu) & 0xFFFF, 0u);
}

TEST(BlendFormulas, ChannelModes)
{
    struct Case {
        int mode;
        uint16_t b, l, want;
    };
    const Case cases[] = {
        {2, 0x8000, 0x8000, 0x4000},
        {2, 0xFFFF, 0x4000, 0x3FFF},
        {2, 0x1234, 0xFFFF, 0x1234},
        {3, 0x8000, 0x8000, 0x3FFF},
        {3, 0x8000, 0, 0x8000},
        {4, 0x8000, 0x8000, 0xC000},
        {4, 0x1234, 0, 0x1234},
        {5, 0x1000, 0x2000, 0x2000},
        {6, 0x1000, 0x2000, 0x1000},
        {7, 0x8000, 0x8000, 0xFFFF},
        {7, 0x8000, 0x7FFF, 0xFFFF},
        {7, 0x8000, 0x7FFE, 0xFFFE},
        {8, 0x1000, 0x2000, 0},
        {8, 0x3000, 0x1000, 0x2000},
        {8, 0x1000, 0x1000, 0},
        {9, 0x8000, 0x8000, 0x8000},
        {9, 0x4000, 0xFFFF, 0x6FFF},
        // (q - p) negative would be one too high with a truncating division.
        {9, 0x2000, 0xC000, 0x2E00},
        {9, 0, 0x1234, 0},
        {9, 0xFFFF, 0x1234, 0xFFFF},
        {0, 0x1111, 0x2222, 0x1111},
        {10, 0x1111, 0x2222, 0x1111},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelSample(c.mode, c.b, c.l), c.want) << "mode " << c.mode << " b " << c.b << " l " << c.l;
}

// The row forms of modes 2 to 9 against channelSample: every backdrop value
// under dense layer values (the edges where sc changes form included), and
// the roles swapped. The row forms are built from the flat product and
// interpolation (proven over their ranges in the arithmetic tests) and
// exact minimum, maximum and saturation, so this checks the composition.
template <int Mode>
void checkRowForm()
{
    std::vector<uint16_t> values = {0, 1, 2, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    for (uint32_t k = 3; k < 0xFFFE; k += 509)
        values.push_back(static_cast<uint16_t>(k));
    uint16_t b[kRow], l[kRow], out[kRow];
    for (uint16_t fixed : values)
        for (uint32_t start = 0; start <= 0xFFFF; start += kRow)
            for (int swap = 0; swap < 2; ++swap) {
                for (int i = 0; i < kRow; ++i) {
                    b[i] = swap ? fixed : static_cast<uint16_t>(start + i);
                    l[i] = swap ? static_cast<uint16_t>(start + i) : fixed;
                }
                channelRow<Mode>(out, b, l);
                for (int i = 0; i < kRow; ++i)
                    ASSERT_EQ(out[i], channelSample(Mode, b[i], l[i])) << "mode " << Mode << " b " << b[i] << " l " << l[i];
            }
    // In place, as the kernels call it.
    for (int i = 0; i < kRow; ++i) {
        b[i] = static_cast<uint16_t>(i * 1031);
        l[i] = static_cast<uint16_t>(0xFFFF - i * 977);
    }
    uint16_t want[kRow];
    for (int i = 0; i < kRow; ++i)
        want[i] = channelSample(Mode, b[i], l[i]);
    channelRow<Mode>(b, b, l);
    for (int i = 0; i < kRow; ++i)
        ASSERT_EQ(b[i], want[i]) << "mode " << Mode << " in place";
}

TEST(BlendFormulas, RowFormsMatchTheChannelModes)
{
    checkRowForm<2>();
    checkRowForm<3>();
    checkRowForm<4>();
    checkRowForm<5>();
    checkRowForm<6>();
    checkRowForm<7>();
    checkRowForm<8>();
    checkRowForm<9>();
}

// The row forms of modes 1029 to 1032 against rgbPixel over dense random
// pixels; a quarter of the samples come from the edges (0, 1, 0x7FFF,
// 0x8000, 0xFFFE, 0xFFFF) so that ties, saturation and sc's change of form
// all occur.
template <int Mode>
void checkDodgeBurnRow()
{
    static const uint16_t edges[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    uint32_t seed = 0x1234567u + Mode;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    uint16_t bk[3][kRow], ly[3][kRow], out[3][kRow];
    for (int row = 0; row < 24000; ++row) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < kRow; ++i) {
                const uint32_t r = next();
                bk[c][i] = (r & 3) == 0 ? edges[(r >> 2) % 6] : static_cast<uint16_t>(r >> 8);
                const uint32_t q = next();
                ly[c][i] = (q & 3) == 0 ? edges[(q >> 2) % 6] : static_cast<uint16_t>(q >> 8);
            }
        const uint16_t* const b[3] = {bk[0], bk[1], bk[2]};
        const uint16_t* const l[3] = {ly[0], ly[1], ly[2]};
        uint16_t* const o[3] = {out[0], out[1], out[2]};
        dodgeBurnRow<Mode>(b, l, o);
        for (int i = 0; i < kRow; ++i) {
            const uint16_t bp[3] = {bk[0][i], bk[1][i], bk[2][i]};
            const uint16_t lp[3] = {ly[0][i], ly[1][i], ly[2][i]};
            uint16_t want[3];
            rgbPixel(Mode, bp, lp, want);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[c][i], want[c]) << "mode " << Mode << " channel " << c << " backdrop " << bp[0] << ','
                                              << bp[1] << ',' << bp[2] << " layer " << lp[0] << ',' << lp[1] << ','
                                              << lp[2];
        }
    }
}

TEST(BlendFormulas, DodgeAndBurnRowsMatchTheRgbModes)
{
    checkDodgeBurnRow<1029>();
    checkDodgeBurnRow<1030>();
    checkDodgeBurnRow<1031>();
    checkDodgeBurnRow<1032>();
}

TEST(BlendFormulas, FloorShiftOfNegativeProducts)
{
    // -1 * sc(1) >> 16 is -1 (floor), a division would give 0.
    EXPECT_EQ(lerp(100, 99, 1), 99);
    EXPECT_EQ(lerp(99, 100, 1), 99);
    EXPECT_EQ(lerp(0x1000, 0x5000, 0xFFFF), 0x5000);
    EXPECT_EQ(lerp(0x5000, 0x1000, 0xFFFF), 0x1000);
}

struct RgbCase {
    int mode;
    uint16_t bk[3];
    uint16_t ly[3];
    uint16_t want[3];
};

TEST(BlendFormulas, RgbModes)
{
    const RgbCase cases[] = {
        {1024, {1, 2, 3}, {0xFFFF, 0, 0}, {0x5555, 0x5555, 0x5555}},
        {1024, {1, 2, 3}, {0, 0xFFFF, 0}, {0x7FFF, 0x7FFF, 0x7FFF}},
        // Dodge over black and burn over white change nothing.
        {1029, {0, 0, 0}, {0x1234, 0x8000, 0xFFFF}, {0, 0, 0}},
        {1030, {0xFFFF, 0xFFFF, 0xFFFF}, {0x1234, 0x8000, 0}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {1029, {0x8000, 0x1000, 0x2000}, {0x9000, 0x0100, 0xFFFF}, {0xFFFF, 0x1100, 0xA000}},
        {1030, {0x8000, 0x1000, 0x2000}, {0x9000, 0x0100, 0xFFFF}, {0x1001, 0, 0x2000}},
        // Soft light with a black or white layer changes nothing.
        {1032, {0x8000, 0x1000, 0x2000}, {0, 0, 0}, {0x8000, 0x1000, 0x2000}},
        {1032, {0x8000, 0x1000, 0x2000}, {0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x1000, 0x2000}},
        // Hard light: white layer gives 0xFFFF, black gives 0.
        {1031, {0x8000, 0x1000, 0x2000}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {1031, {0x8000, 0x1000, 0x2000}, {0, 0, 0}, {0, 0, 0}},
        // Saturation and hue-and-saturation from a grey layer: backdrop's luma.
        {1026, {0xFFFF, 0, 0}, {0x3000, 0x3000, 0x3000}, {19455, 19455, 19455}},
        {1027, {0xFFFF, 0, 0}, {0x3000, 0x3000, 0x3000}, {19455, 19455, 19455}},
        // Luminosity over a grey backdrop: the layer's luma.
        {1028, {0x4000, 0x4000, 0x4000}, {0xFFFF, 0, 0}, {19455, 19455, 19455}},
        // Hue of red over a grey backdrop: grey has no saturation.
        {1025, {0x4000, 0x4000, 0x4000}, {0xFFFF, 0, 0}, {0x4000, 0x4000, 0x4000}},
        // Unknown RGB modes keep the backdrop as the blended colour.
        {1033, {1, 2, 3}, {4, 5, 6}, {1, 2, 3}},
        {5000, {1, 2, 3}, {4, 5, 6}, {1, 2, 3}},
    };
    for (const RgbCase& c : cases) {
        uint16_t out[3] = {0xDEAD, 0xDEAD, 0xDEAD};
        rgbPixel(c.mode, c.bk, c.ly, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.want[i]) << "mode " << c.mode << " channel " << i;
    }
}

TEST(BlendFormulas, HueModeTakesLayerHue)
{
    // Hue of a green layer, luma and table saturation of a red backdrop.
    const uint16_t bk[3] = {0x9000, 0x7000, 0x6000};
    const uint16_t ly[3] = {0, 0xFFFF, 0};
    uint16_t out[3];
    rgbPixel(1025, bk, ly, out);
    uint16_t hue = 0, y = 0, sat = 0;
    QV::rgbToHueSat(out[0], out[1], out[2], &hue, &y, &sat);
    EXPECT_NEAR(hue, 22500, 150);
    EXPECT_NEAR(y, QV::luma(0x9000, 0x7000, 0x6000), 300);
}

TEST(BlendFormulas, CoverageCombine)
{
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0x8000, 0xFFFF), 0x6FFF);
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0xFFFF, 0x8000), 0x3000);
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0x1234, 0x1234), 0x5000);
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0, 0x1234), 0x9000);
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0x1234, 0), 0x1000);
    EXPECT_EQ(combineSample(0x1000, 0x9000, 0x5000, 0xFFFF, 0xFFFF), 0x5000);
}

TEST(BlendFormulas, CoverageAccumulation)
{
    struct Case {
        uint16_t cb, cl, u, f;
    };
    const Case cases[] = {
        {0x8000, 0x8000, 0xC000, 0xAAAA},
        {0, 0x4000, 0x4000, 0xFFFF},
        {0x4000, 0x4000, 0x7000, 0x9248},
        {0x1234, 0, 0x1234, 0},
        {0x1234, 0xFFFF, 0xFFFF, 0xFFFF},
        {0xFFFF, 0x1234, 0xFFFF, 0x1234},
    };
    for (const Case& c : cases) {
        uint16_t u = 0, f = 0;
        accumulateSample(c.cb, c.cl, &u, &f);
        EXPECT_EQ(u, c.u) << c.cb << " " << c.cl;
        EXPECT_EQ(f, c.f) << c.cb << " " << c.cl;
    }
}

} // namespace
