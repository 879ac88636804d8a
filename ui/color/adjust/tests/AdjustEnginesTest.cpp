// The colour-adjustment commands' conversions from record to engine.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "ui/color/adjust/AdjustEngines.h"

namespace QV {
namespace {

// The amount is the percentage of 256 with the fraction dropped: 33 gives 84.48, so 84, and -1
// gives -2.56, so -2 where rounding down would give -3. Beyond 100 either way it stays at 256,
// even for the extreme integers.
TEST(AdjustEngines, BalanceAmountsTruncateTowardsZero)
{
    const struct {
        int32_t percent, amount;
    } cases[] = {{0, 0},     {1, 2},       {-1, -2},     {33, 84},        {-33, -84},
                 {50, 128},  {-50, -128},  {99, 253},    {100, 256},      {-100, -256},
                 {101, 256}, {-101, -256}, {INT_MAX, 256}, {INT_MIN, -256}};
    for (const auto& c : cases)
        EXPECT_EQ(balanceAmount(c.percent), c.amount) << c.percent;
}

// Ranges 0 to 2 pass through; anything else becomes 1.
TEST(AdjustEngines, ColourBalanceTakesTheRangeOrTheMidtones)
{
    const struct {
        int32_t range, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {-1, 1}, {INT_MAX, 1}};
    for (const auto& c : cases) {
        FilterColorBalanceParam r;
        r.range = c.range;
        r.cyanRed = 10;
        r.magentaGreen = -20;
        r.yellowBlue = 100;
        std::unique_ptr<Pinsel::FilterColorBrance3> f(colorBalanceEngine(r));
        EXPECT_EQ(f->range, c.expected) << c.range;
        // The three amounts keep their order and are converted as above: 10 to 25.6, -20 to -51.2
        // and 100 to 256, each truncated.
        EXPECT_EQ(f->amounts, (std::vector<int32_t>{25, -51, 256}));
        EXPECT_STREQ(f->displayName(), "カラーバランス");
    }
}

// Values within -256..256 pass unscaled; those outside stop at the nearer limit.
TEST(AdjustEngines, ContrastTakesItsPairLimited)
{
    FilterContrastParam r;
    r.contrast = -256;
    r.brightness = 77;
    std::unique_ptr<Pinsel::FilterBrightContrast> f(contrastEngine(r));
    EXPECT_EQ(f->contrast, -256);
    EXPECT_EQ(f->brightness, 77);
    r.contrast = 5000;
    r.brightness = INT_MIN;
    f.reset(contrastEngine(r));
    EXPECT_EQ(f->contrast, 256);
    EXPECT_EQ(f->brightness, -256);
}

} // namespace
} // namespace QV
