// The level controls: slider and gamma, the gamma's text, automatic levels.
#include <gtest/gtest.h>

#include <string>

#include "ui/color/adjust/GammaMapping.h"

namespace QV {
namespace gamma_mapping_test {

TEST(GammaMapping, GammaFromSliderTable)
{
    // Gamma is in hundredths and follows ten to the power of the slider's distance from the middle
    // over half the span: m = 190 gives 63 / 127, about 3.13, so 313. The ends stop at 10 and 999.
    // When white is not above black there is no span, and the current gamma is returned.
    const struct {
        int m, b, w, current, gamma;
    } cases[] = {
        {127, 0, 254, 5, 100}, {0, 0, 254, 5, 10},    {254, 0, 254, 5, 999}, {255, 0, 254, 5, 999},
        {190, 0, 254, 5, 313}, {60, 0, 254, 5, 29},   {30, 0, 254, 5, 17},   {-40, 0, 254, 5, 10},
        {157, 30, 284, 5, 100}, {40, 40, 40, 123, 123}, {50, 60, 20, 77, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gammaFromSlider(c.m, c.b, c.w, c.current), c.gamma) << c.m << " " << c.b << " " << c.w;
}

TEST(GammaMapping, SnapHoldsOneBetween95And105)
{
    const int cases[][2] = {{94, 94}, {95, 100}, {100, 100}, {105, 100}, {106, 106}, {10, 10}, {999, 999}};
    for (const auto& c : cases)
        EXPECT_EQ(snapGamma(c[0]), c[1]) << c[0];
}

TEST(GammaMapping, SliderFromGammaTable)
{
    // The slider is cut to a whole step, so 313 alone would give 189. Position 190 already stands
    // for 313 and is therefore kept, which stops the slider creeping. Gammas outside 10..999 are
    // limited first, and without a span the result is the black position.
    const struct {
        int gamma, b, w, current, m;
    } cases[] = {
        {100, 0, 254, 0, 127},   {100, 0, 254, 127, 127}, {10, 0, 254, 200, 0},   {999, 0, 254, 0, 253},
        {200, 0, 254, 0, 165},   {313, 0, 254, 190, 190}, {100, 40, 40, 9, 40},   {100, 60, 20, 9, 60},
        {5000, 0, 254, 0, 253},  {0, 0, 254, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sliderFromGamma(c.gamma, c.b, c.w, c.current), c.m) << c.gamma << " " << c.current;
}

TEST(GammaMapping, FormatsTwoDecimals)
{
    EXPECT_EQ(formatGamma(100), "1.00");
    EXPECT_EQ(formatGamma(5), "0.05");
    EXPECT_EQ(formatGamma(999), "9.99");
    EXPECT_EQ(formatGamma(1200), "12.00");
}

TEST(GammaMapping, ParsesTheEditsText)
{
    // Decimals past the second are dropped, not rounded. Spaces may stand before or after the
    // number, but anything else following it makes the whole text 0. The range is not limited
    // here, as 12 giving 1200 shows.
    const struct {
        const char* text;
        int gamma;
    } cases[] = {
        {"1.00", 100}, {"1.5", 150}, {"12", 1200}, {" 2", 200},   {"0.1", 10},  {".5", 50},  {"1.234", 123},
        {"0.123", 12}, {"1a", 0},    {"1 ", 100},  {"1. ", 100},  {"", 0},      {"x", 0},    {"1 2", 0},
        {"9.99", 999}, {"0.05", 5},  {"  3.", 300}, {"1.2.", 0},  {"-1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseGamma(c.text), c.gamma) << "'" << c.text << "'";
}

TEST(GammaMapping, IncompleteTextWaits)
{
    // Waiting text is blank or a beginning such as 0 or a bare point that more typing can
    // complete. It is told apart from x, which also parses to 0 but does not wait.
    const struct {
        const char* text;
        bool waits;
    } cases[] = {
        {"", true}, {"0", true}, {".", true}, {"0.", true}, {" 0", true}, {"  ", true},
        {"0.0", false}, {"00", false}, {".0", false}, {"1", false}, {"x", false}, {"0.00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gammaTextWaits(c.text), c.waits) << "'" << c.text << "'";
}

TEST(GammaMapping, LimitsToTheNearerBound)
{
    const struct {
        int in, out;
        bool changed;
    } cases[] = {{9, 10, true}, {10, 10, false}, {999, 999, false}, {1000, 999, true}, {1200, 999, true}, {0, 10, true}};
    for (const auto& c : cases) {
        // The value is limited in place, and the return value tells whether it moved.
        int g = c.in;
        EXPECT_EQ(limitGamma(g), c.changed) << c.in;
        EXPECT_EQ(g, c.out) << c.in;
    }
}

TEST(GammaMapping, AutoLevels)
{
    int32_t empty[256] = {};
    EXPECT_EQ(autoLevels(empty), (InputLevels{0, 255}));

    int32_t narrow[256] = {};
    // A single occupied level is widened by one on each side, so black stays below white.
    narrow[128] = 5000;
    EXPECT_EQ(autoLevels(narrow), (InputLevels{127, 129}));

    int32_t spread[256];
    for (int32_t& h : spread)
        h = 1000;
    EXPECT_EQ(autoLevels(spread), (InputLevels{0, 255}));

    // Thin tails below a hundredth of the peak are clipped up to half a
    // per cent of the counts at each end.
    int32_t tails[256] = {};
    // The peak is 1000, so counts under 10 are thin. Each tail holds 50 of 236100 counts, well
    // under the half per cent of about 1180, and the result lies one level outside 10..245.
    for (int i = 10; i <= 245; ++i)
        tails[i] = 1000;
    for (int i = 0; i < 10; ++i)
        tails[i] = tails[255 - i] = 5;
    EXPECT_EQ(autoLevels(tails), (InputLevels{9, 246}));

    // A tail holding more than half a per cent keeps its outer levels.
    int32_t heavy[256] = {};
    for (int i = 10; i <= 245; ++i)
        heavy[i] = 100;
    for (int i = 0; i < 10; ++i)
        heavy[i] = 1;
    // The counts total 24109, so half a per cent is about 120 and the 500 at level 0 cannot be
    // clipped.
    heavy[0] = 500;
    EXPECT_EQ(autoLevels(heavy).black, 0);

    // With a negative count only the order of the two levels is required, not their exact values.
    int32_t hostile[256] = {};
    hostile[0] = -5;
    hostile[10] = 1;
    const InputLevels h = autoLevels(hostile);
    EXPECT_LE(h.black, h.white);
}

} // namespace gamma_mapping_test
} // namespace QV
