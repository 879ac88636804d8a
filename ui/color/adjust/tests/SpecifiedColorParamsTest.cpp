// The specified-colour blur's block, its older form, the radius slider's
// mapping and the engine built from a block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "filters/framework/FilterMerge.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

namespace QV {
namespace {

// Lays each word out low byte first, whatever the host's byte order, so 0x40F00000 becomes 00 00
// F0 40.
std::vector<uint8_t> bytes(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<uint8_t>(w >> (8 * k)));
    return out;
}

uint32_t floatBits(float f)
{
    uint32_t b;
    // Copying the bytes gets the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(SpecifiedColorBlock, WritesAndReadsItsFieldsInOrder)
{
    // 7.5 is 1.875 * 4, whose single-precision pattern is 0x40F00000, the first word expected
    // below.
    const SpecifiedColorParams p{7.5f, 0x00123456, 1, 2};
    uint8_t out[SpecifiedColorParams::kSize];
    encodeBlock(p, out);
    const std::vector<uint8_t> want = bytes({0x40F00000u, 0x00123456u, 1, 2});
    EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof out), want);
    SpecifiedColorParams back;
    ASSERT_TRUE(decodeBlock(out, int(sizeof out), back));
    EXPECT_EQ(back, p);
    // The defaults: radius 10, black, preview off, 2.
    encodeBlock(SpecifiedColorParams{}, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof out), bytes({floatBits(10.0f), 0, 0, 2}));
}

TEST(SpecifiedColorBlock, TheOlderFormLoadsWithAFloatRadiusAndTwo)
{
    // The 12-byte form holds a whole-number radius, colour and preview, with no fourth field. The
    // size alone tells the two forms apart.
    const std::vector<uint8_t> old = bytes({7, 0x00FF8000, 1});
    SpecifiedColorParams p;
    // The 9 must be replaced by 2, which shows that loading the older form sets the missing field
    // instead of keeping what was there.
    p.last = 9;
    ASSERT_TRUE(decodeBlock(old.data(), int(old.size()), p));
    EXPECT_EQ(p, (SpecifiedColorParams{7.0f, 0x00FF8000, 1, 2}));
}

TEST(SpecifiedColorBlock, RefusesOtherSizesAndFieldsOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In the first case the bits of 10.0f are read as the integer 0x41200000, far above 50. NaN
    // needs its own case because it compares false with both limits.
    const struct {
        std::vector<uint8_t> block;
        const char* what;
    } cases[] = {
        {bytes({floatBits(10.0f), 0, 0}), "12 bytes read as the older form: radius bits are no whole number"},
        {bytes({floatBits(10.0f), 0, 0, 2, 0}), "20 bytes"},
        {std::vector<uint8_t>(15, 0), "15 bytes"},
        {{}, "empty"},
        {bytes({floatBits(nan), 0, 0, 2}), "NaN radius"},
        {bytes({floatBits(inf), 0, 0, 2}), "infinite radius"},
        {bytes({floatBits(1.99f), 0, 0, 2}), "radius below 2"},
        {bytes({floatBits(50.01f), 0, 0, 2}), "radius above 50"},
        {bytes({floatBits(10.0f), 0x01000000, 0, 2}), "colour high byte"},
        {bytes({floatBits(10.0f), 0, 2, 2}), "preview 2"},
        {bytes({floatBits(10.0f), 0, uint32_t(-1), 2}), "preview -1"},
        {bytes({1, 0, 0}), "older radius 1"},
        {bytes({51, 0, 0}), "older radius 51"},
        {bytes({10, 0, 5}), "older preview 5"},
    };
    for (const auto& c : cases) {
        // All four values differ from the defaults, so a refusal that wrote or reset even one
        // field would show in the comparison with before.
        SpecifiedColorParams p{3.0f, 0x10, 1, 7};
        const SpecifiedColorParams before = p;
        EXPECT_FALSE(decodeBlock(c.block.data(), int(c.block.size()), p)) << c.what;
        EXPECT_EQ(p, before) << c.what;
    }
    SpecifiedColorParams p;
    EXPECT_FALSE(decodeBlock(nullptr, SpecifiedColorParams::kSize, p));
    // The last field is carried as it is.
    const std::vector<uint8_t> odd = bytes({floatBits(2.0f), 0xFFFFFF, 0, 0x7FFFFFFF});
    // No range applies to the fourth field, so even the largest signed value loads unchanged.
    ASSERT_TRUE(decodeBlock(odd.data(), int(odd.size()), p));
    EXPECT_EQ(p.last, 0x7FFFFFFF);
}

TEST(SpecifiedColorRadius, SliderMappingTable)
{
    // The slider has two slopes: half a unit per step up to position 16, then one unit per step up
    // to 56. Position 15 gives 2 + 7.5 = 9.5 and 17 gives 10 + 1 = 11. Positions beyond either end
    // are limited.
    const struct {
        int position;
        float radius;
    } toRadius[] = {{-5, 2.0f}, {0, 2.0f},   {1, 2.5f},   {15, 9.5f},  {16, 10.0f},
                    {17, 11.0f}, {55, 49.0f}, {56, 50.0f}, {90, 50.0f}};
    for (const auto& c : toRadius)
        EXPECT_EQ(radiusForPosition(c.position), c.radius) << c.position;
    // A radius between two steps takes the lower position: 9.7 stays at 15 and 10.9 at 16. NaN
    // goes to position 0, so the slider always gets a valid place.
    const struct {
        float radius;
        int position;
    } toPosition[] = {{1.0f, 0},   {2.0f, 0},   {2.4f, 0},   {2.5f, 1},   {9.5f, 15},  {9.7f, 15},
                      {10.0f, 16}, {10.9f, 16}, {49.0f, 55}, {49.9f, 55}, {50.0f, 56}, {80.0f, 56},
                      {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : toPosition)
        EXPECT_EQ(positionForRadius(c.radius), c.position) << c.radius;
    // Every position survives the way there and back.
    for (int p = 0; p <= SpecifiedColorParams::kMaxPosition; ++p)
        EXPECT_EQ(positionForRadius(radiusForPosition(p)), p) << p;
}

TEST(SpecifiedColorEngine, IsTheColourBlurOfTheBlock)
{
    // The skip is the radius divided by ten with the fraction dropped: 9.9 gives 0, 10 gives 1 and
    // 25.5 gives 2.
    const struct {
        float radius;
        uint32_t colour;
        int skip;
    } cases[] = {{2.0f, 0x000000, 0}, {9.9f, 0x00FF8001, 0}, {10.0f, 0x00010203, 1}, {25.5f, 0x00FFFFFF, 2},
                 {50.0f, 0x00800000, 5}};
    for (const auto& c : cases) {
        std::unique_ptr<FilterOutFocusColor> f(specifiedColorEngine({c.radius, c.colour, 1, 2}));
        EXPECT_EQ(f->radius, c.radius);
        EXPECT_EQ(f->skipX, c.skip) << c.radius;
        EXPECT_EQ(f->skipY, c.skip) << c.radius;
        EXPECT_EQ(f->sparseMode, 1);
        EXPECT_EQ(f->edgeMode, FilterOutFocusColor::kColourEdgeMode);
        EXPECT_EQ(f->focusMergeKind, MergeOver);
        // The count is asserted first because the lines below dereference entries 0 to 2.
        ASSERT_EQ(f->referenceColour.count(), 3);
        // Multiplying by 257 spreads a byte over the full 16-bit range, so 0xFF becomes 65535. The
        // low byte of the colour goes to entry 0: 0x00FF8001 gives 257, 32896 and 65535.
        EXPECT_EQ(*f->referenceColour.at(0), (c.colour & 0xFF) * 257);
        EXPECT_EQ(*f->referenceColour.at(1), ((c.colour >> 8) & 0xFF) * 257);
        EXPECT_EQ(*f->referenceColour.at(2), ((c.colour >> 16) & 0xFF) * 257);
    }
    // A radius from outside the dialog is limited.
    std::unique_ptr<FilterOutFocusColor> low(specifiedColorEngine({0.5f, 0, 0, 2}));
    EXPECT_EQ(low->radius, 2.0f);
    // The engine builder limits instead of refusing, unlike decodeBlock, and a NaN radius ends at
    // the lower limit of 2.
    std::unique_ptr<FilterOutFocusColor> nan(specifiedColorEngine({std::nanf(""), 0, 0, 2}));
    EXPECT_EQ(nan->radius, 2.0f);
    std::unique_ptr<FilterOutFocusColor> high(specifiedColorEngine({400.0f, 0, 0, 2}));
    EXPECT_EQ(high->radius, 50.0f);
}

} // namespace
} // namespace QV
