// The size dialog's edits following each other, linked and unlinked.
#include "document/dialogs/ScaleDialogEdits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace scale_dialog_edits_test {

using scaleedits::Axis;
using scaleedits::Update;
using S = std::optional<std::string>;

// An empty optional in the expected update means that the edit gets no new text. The edit being
// typed in is always one of these in the table, so the user's text is not overwritten.
struct Case {
    const char* name;
    bool percent; // else pixels
    Axis axis;
    const char* typed;
    bool linked;
    Update expected;
};

// The expected texts stand in the order width percent, height percent, width pixels, height
// pixels. For a linked width of 150 pixels, 150 of 200 is 75.00 percent, and 75 percent of 100
// gives height 75. A typed 5000 percent counts as 1600, hence 3200 pixels.
TEST(ScaleDialogEdits, TypedTextsUpdateTheOtherEdits)
{
    // Reference 200 x 100 throughout.
    const Case cases[] = {
        {"width 50% linked", true, Axis::Width, "50", true, {S{}, S{"50"}, S{"100"}, S{"50"}}},
        {"width 50% unlinked", true, Axis::Width, "50", false, {S{}, S{}, S{"100"}, S{}}},
        {"height 25% linked", true, Axis::Height, "25", true, {S{"25"}, S{}, S{"50"}, S{"25"}}},
        {"height 25% unlinked", true, Axis::Height, "25", false, {S{}, S{}, S{}, S{"25"}}},
        // The other percent edit gets the text as typed.
        {"typed text copied", true, Axis::Width, "50.0", true, {S{}, S{"50.0"}, S{"100"}, S{"50"}}},
        {"percent below range", true, Axis::Width, "0", false, {S{}, S{}, S{"0"}, S{}}},
        {"percent above range", true, Axis::Width, "5000", false, {S{}, S{}, S{"3200"}, S{}}},
        {"percent not a number", true, Axis::Width, "abc", false, {S{}, S{}, S{"0"}, S{}}},
        {"width 150 px linked", false, Axis::Width, "150", true, {S{"75.00"}, S{"75.00"}, S{}, S{"75"}}},
        {"width 150 px unlinked", false, Axis::Width, "150", false, {S{"75.00"}, S{}, S{}, S{}}},
        {"height 150 px linked", false, Axis::Height, "150", true, {S{"150.00"}, S{"150.00"}, S{"300"}, S{}}},
        {"zero pixels count as 1", false, Axis::Width, "0", false, {S{"0.50"}, S{}, S{}, S{}}},
        {"negative pixels count as 1", false, Axis::Width, "-20", false, {S{"0.50"}, S{}, S{}, S{}}},
        {"9000 pixels count as 8000", false, Axis::Width, "9000", false, {S{"4000.00"}, S{}, S{}, S{}}},
        {"huge pixel text", false, Axis::Width, "99999999999999999999", false, {S{"4000.00"}, S{}, S{}, S{}}},
    };
    for (const Case& c : cases) {
        // Each row runs through only one of the two functions, and all four edits are compared, so
        // an unwanted extra update fails too.
        const Update u = c.percent ? scaleedits::percentTyped(c.axis, c.typed, 200, 100, c.linked)
                                   : scaleedits::pixelsTyped(c.axis, c.typed, 200, 100, c.linked);
        EXPECT_EQ(u.widthPercent, c.expected.widthPercent) << c.name;
        EXPECT_EQ(u.heightPercent, c.expected.heightPercent) << c.name;
        EXPECT_EQ(u.widthPixels, c.expected.widthPixels) << c.name;
        EXPECT_EQ(u.heightPixels, c.expected.heightPixels) << c.name;
    }
}

TEST(ScaleDialogEdits, ArithmeticAgainstThePlainFormulas)
{
    for (int source : {1, 3, 7, 100, 199, 8000})
        for (double p : {0.0625, 1.0, 33.3, 50.0, 99.99, 100.0, 1600.0}) {
            // The 0.5 is added before the factor 0.01, so it lifts the result by only 0.005 pixel
            // and does not round to the nearest. It still matters: 7 at 99.99 percent gives 7
            // here, but 6 for linkedPixels, which cuts off 6.9993.
            EXPECT_EQ(scaleedits::pixelsOfPercent(source, p), int((source * p + 0.5) * 0.01)) << source << ' ' << p;
            EXPECT_EQ(scaleedits::linkedPixels(source, p), int(source * p * 0.01)) << source << ' ' << p;
        }
    EXPECT_DOUBLE_EQ(scaleedits::percentOfPixels(150, 200), 75.0);
}

TEST(ScaleDialogEdits, ZeroReferenceDoesNotDivideByZero)
{
    // A reference of 0 gives the same texts as a reference of 1: 10 pixels are 1000.00 percent,
    // and the linked height follows with 10.
    const Update u = scaleedits::pixelsTyped(Axis::Width, "10", 0, 0, true);
    EXPECT_EQ(u.widthPercent, S{"1000.00"});
    EXPECT_EQ(u.heightPixels, S{"10"});
}

} // namespace scale_dialog_edits_test
