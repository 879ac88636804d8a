// What the view's commands hand to the engine, from their dialogs' values:
// tables of cases, then random inputs against plain references.
#include "document/dialogs/ColorRangeList.h"
#include "document/dialogs/ViewCommandParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace view_command_params_test {

using namespace viewcmd;

TEST(ViewCommandParams, BlendModeByComboIndex)
{
    // The mode numbers do not follow the combo order, so the mapping has to be a table. Indexes
    // outside 0 to 15, such as 16 or -1, fall back to mode 1.
    const std::pair<int, int32_t> cases[] = {
        {0, 1},     {1, 2},     {2, 3},     {3, 7},     {4, 8},     {5, 4},     {6, 9},     {7, 1032},
        {8, 1031},  {9, 1029},  {10, 6},    {11, 5},    {12, 1025}, {13, 1026}, {14, 1027}, {15, 1028},
        {16, 1},    {-1, 1},    {1000, 1},  {INT32_MIN, 1},
    };
    for (const auto& [index, mode] : cases)
        EXPECT_EQ(blendModeByComboIndex(index), mode) << index;
}

TEST(ViewCommandParams, StrengthAndOpacityNode)
{
    // The percentage is limited to 0 to 100, scaled to a byte with truncation, and the byte is
    // then repeated in both halves. For 50 that is 50 * 255 / 100 = 127, or 0x7F, giving 0x7F7F.
    // Anything below the full 0xFFFF needs an opacity node.
    struct Case {
        int percent;
        uint16_t strength;
        bool node;
    };
    const Case cases[] = {
        {100, 0xFFFF, false}, {50, 0x7F7F, true}, {0, 0x0000, true}, {1, 0x0202, true},
        {99, 0xFCFC, true},   {150, 0xFFFF, false}, {-5, 0x0000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composeStrength(c.percent), c.strength) << c.percent;
        EXPECT_EQ(needsOpacityNode(composeStrength(c.percent)), c.node) << c.percent;
    }
}

TEST(ViewCommandParams, BorderWidthsForThePositions)
{
    struct Case {
        int width, position, outside, inside;
    };
    // Position 0 splits the width and gives the odd pixel to the inside, so 5 becomes 2 and 3.
    // Position 1 puts all of it inside, 2 all of it outside, and an unknown position such as 7
    // counts as 0.
    const Case cases[] = {
        {5, 0, 2, 3}, {4, 0, 2, 2}, {1, 0, 0, 1}, {16, 0, 8, 8}, {5, 1, 0, 5},
        {5, 2, 5, 0}, {1, 2, 1, 0}, {16, 1, 0, 16}, {5, 7, 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(borderWidths(c.width, c.position), std::make_pair(c.outside, c.inside))
            << c.width << ' ' << c.position;
}

TEST(ViewCommandParams, RotationRadians)
{
    // 90 degrees clockwise is not -pi/2 but the fixed factor's product.
    EXPECT_EQ(rotationRadians(90.0f, false), float(-90.0 * 0.01745328888888889));
    // The two products differ by about 3e-7, a few float steps, so swapping in the exact pi would
    // change results. The next check shows the difference stays below 1e-6.
    EXPECT_NE(rotationRadians(90.0f, false), float(-3.14159265358979323846 / 2));
    EXPECT_NEAR(rotationRadians(90.0f, false), -1.570796f, 1e-6f);
    EXPECT_EQ(rotationRadians(90.0f, true), -rotationRadians(90.0f, false));
    EXPECT_EQ(rotationRadians(0.0f, false), 0.0f);
    EXPECT_EQ(rotationRadians(-45.0f, false), float(45.0 * 0.01745328888888889));
}

TEST(ViewCommandParams, ScaleFactors)
{
    // Half a pixel is added to the new size before dividing: (100 + 0.5) / 200 = 0.5025. An
    // unchanged size therefore does not give exactly 1.
    EXPECT_EQ(scaleFactor(100, 200), 0.5025f);
    EXPECT_EQ(scaleFactor(100, 100), 1.005f);
    EXPECT_EQ(scaleFactor(1, 1), 1.5f);
    EXPECT_EQ(scaleFactor(10, 0), 10.5f); // a zero reference counts as 1
    // The index and the method number run in opposite directions.
    EXPECT_EQ(resampleMethod(0), 1);
    EXPECT_EQ(resampleMethod(1), 0);
}

TEST(ViewCommandParams, RangeTolerance)
{
    // The slider is limited to 0 to 200 and then scaled as (t + 1) * 65535 / 201, so even 0 keeps
    // a tolerance of 326 and 200 reaches exactly 0xFFFF.
    const std::pair<int, uint16_t> cases[] = {{0, 326}, {200, 0xFFFF}, {100, 101 * 0xFFFF / 201},
                                              {-1, 326}, {201, 0xFFFF}};
    for (const auto& [t, v] : cases)
        EXPECT_EQ(rangeTolerance(t), v) << t;
}

TEST(ViewCommandParams, RangeTargetsOfEveryKind)
{
    // Kind 0 takes the picked colour, widening a byte such as 0x11 to 0x1111. Kinds 2 to 7 are
    // fixed colours, and 9 to 11 set the first flag with a number instead, where 10 gives 2 and 11
    // gives 1. Kinds 1 and 8 are the list's separator rows and, like values outside the list,
    // select nothing.
    struct Case {
        int kind;
        RangeTarget target;
    };
    const uint32_t picked = 0x00332211; // 0x00BBGGRR
    const Case cases[] = {
        {0, {false, 0, true, 0x1111, 0x2222, 0x3333}},
        {1, {false, 0, false, 0, 0, 0}},
        {2, {false, 0, true, 0xFFFF, 0, 0}},
        {3, {false, 0, true, 0xFFFF, 0xFFFF, 0}},
        {4, {false, 0, true, 0, 0xFFFF, 0}},
        {5, {false, 0, true, 0, 0xFFFF, 0xFFFF}},
        {6, {false, 0, true, 0, 0, 0xFFFF}},
        {7, {false, 0, true, 0xFFFF, 0, 0xFFFF}},
        {8, {false, 0, false, 0, 0, 0}},
        {9, {true, 0, false, 0, 0, 0}},
        {10, {true, 2, false, 0, 0, 0}},
        {11, {true, 1, false, 0, 0, 0}},
        {12, {false, 0, false, 0, 0, 0}},
        {-1, {false, 0, false, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rangeTarget(c.kind, picked), c.target) << c.kind;
    // The top byte is not part of the colour, and full bytes must widen to exactly 0xFFFF.
    EXPECT_EQ(rangeTarget(0, 0xFFFFFFFF), (RangeTarget{false, 0, true, 0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST(ViewCommandParams, MatteParamsOfEachMode)
{
    // Only mode 2 uses the given width; the others get a fixed 5. Modes outside 0 to 2 behave like
    // mode 0.
    struct Case {
        int mode, width;
        MatteParams out;
    };
    const Case cases[] = {
        {0, 30, {1, 5, 0xFFFF}}, {1, 30, {1, 5, 0}}, {2, 30, {2, 30, 0}},
        {2, 1, {2, 1, 0}},       {3, 30, {1, 5, 0xFFFF}}, {-1, 30, {1, 5, 0xFFFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matteParams(c.mode, c.width), c.out) << c.mode;
}

TEST(ColorRangeList, SeparatorsAreSkippedInTheDirectionOfTravel)
{
    // A separator can't stay selected, so the result moves one row on, in the direction given by
    // comparing the new index with the last accepted one.
    struct Case {
        int newIndex, last, settled;
    };
    const Case cases[] = {
        {1, 0, 2},   // down over the first separator
        {1, 2, 0},   // up over it
        {8, 7, 9},   // down over the second
        {8, 9, 7},   // up over it
        {3, 2, 3},   {11, 9, 11}, {0, 5, 0},
        {-1, 4, 4},  // no selection keeps the last row
        {12, 4, 4},  // outside the list
        {1, 1, 0},   // not below the last accepted: up
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorrange::settleSelection(c.newIndex, c.last), c.settled) << c.newIndex << " from " << c.last;
    for (int i = 0; i < colorrange::kRowCount; ++i)
        EXPECT_EQ(colorrange::isSeparator(i), i == 1 || i == 8) << i;
    EXPECT_EQ(colorrange::row(0).iconId, 200);
    EXPECT_EQ(colorrange::row(11).iconId, 198);
    // An index past the last row yields an entry with null text, which callers can test for.
    EXPECT_EQ(colorrange::row(12).text, nullptr);
}

// Plain references, written from the command table.
int32_t refBlend(int i)
{
    // Spelled out separately from the tested function, so that a slip in one table shows up
    // against the other.
    switch (i) {
    case 0: return 1; case 1: return 2; case 2: return 3; case 3: return 7; case 4: return 8;
    case 5: return 4; case 6: return 9; case 7: return 1032; case 8: return 1031; case 9: return 1029;
    case 10: return 6; case 11: return 5; case 12: return 1025; case 13: return 1026; case 14: return 1027;
    case 15: return 1028; default: return 1;
    }
}

TEST(ViewCommandParams, RandomInputsMatchPlainReferences)
{
    // The fixed seed lets a failing run be repeated.
    std::mt19937 rng(50);
    // Reaches below 0 and above 200, so this one draw covers both ends of the percentage and
    // tolerance limits and also the blend fallback.
    std::uniform_int_distribution<int> small(-20, 220);
    std::uniform_int_distribution<int> width(1, 16);
    // Starts at 1 because the reference below divides by it.
    std::uniform_int_distribution<int> size(1, 8000);
    std::uniform_real_distribution<float> angle(-359.99f, 359.99f);
    for (int i = 0; i < 20000; ++i) {
        const int a = small(rng);
        ASSERT_EQ(blendModeByComboIndex(a), refBlend(a)) << a;

        const int p = a < 0 ? 0 : a > 100 ? 100 : a;
        const int o = p * 255 / 100;
        ASSERT_EQ(composeStrength(a), uint16_t(o + o * 256)) << a;

        const int w = width(rng), pos = i % 3;
        const auto [out, in] = borderWidths(w, pos);
        ASSERT_EQ(out + in, w);
        // Together with the sum above, checking the outside part also fixes the inside part.
        ASSERT_EQ(pos == 1 ? 0 : pos == 2 ? w : w / 2, out);

        const float deg = angle(rng);
        const bool ccw = i & 1;
        // The product is formed in double and narrowed only once at the end; the exact comparison
        // would fail if it were computed in float.
        const double rad = double(deg) * 0.01745328888888889;
        ASSERT_EQ(rotationRadians(deg, ccw), ccw ? float(rad) : float(-rad)) << deg;

        const int n = size(rng), ref = size(rng);
        ASSERT_EQ(scaleFactor(n, ref), float((n + 0.5) / ref)) << n << '/' << ref;

        const int t = a < 0 ? 0 : a > 200 ? 200 : a;
        ASSERT_EQ(rangeTolerance(a), uint16_t((t + 1) * 65535 / 201)) << a;

        // All 32 bits are random, so the checks also show that the top byte has no influence on
        // the channels. Multiplying by 257 repeats a byte: 0x33 becomes 0x3333.
        const uint32_t c = uint32_t(rng());
        const RangeTarget spot = rangeTarget(0, c);
        ASSERT_EQ(spot.red, (c & 0xFF) * 257);
        ASSERT_EQ(spot.green, ((c >> 8) & 0xFF) * 257);
        ASSERT_EQ(spot.blue, ((c >> 16) & 0xFF) * 257);

        // The remainder keeps the sign of a, so mode runs from -3 to 3 and includes values outside
        // the valid ones, which must act like mode 0.
        const int mode = a % 4, mw = width(rng);
        const MatteParams m = matteParams(mode, mw);
        ASSERT_EQ(m.kind, mode == 2 ? 2 : 1);
        ASSERT_EQ(m.width, mode == 2 ? mw : 5);
        ASSERT_EQ(m.matte, mode == 1 || mode == 2 ? 0 : 0xFFFF);
    }
}

} // namespace view_command_params_test
