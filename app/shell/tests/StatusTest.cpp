/*
 * Pins down the text that statusTextFor makes from a tool's info object, along with the pane width
 * number and the two flags returned beside it. One table keeps a single colour and varies depth
 * and value format; the other keeps depth 1 and format 0 and varies the kind of info.
 */
#include "app/shell/StatusValues.h"
#include "engine/tools/Info.h"

#include <gtest/gtest.h>

#include <memory>

namespace status_test {

using QV::Pinsel;

TEST(StatusValues, ColourTextByDepthAndValueFormat)
{
    Pinsel::InfoRGB c(0x1234, 0xFF00, 0x00FF);
    struct Case {
        int depth, format;
        const char* text;
        int pane;
    };
    // Depth 1 and format 2 show the high byte alone: 0x1234 >> 8 is 18. At depth 2, format 0 shows
    // the whole value, 4660, and format 1 both bytes with a dot between, 0x12 and 0x34 as 18.052.
    const Case cases[] = {
        {1, 0, "色 R: 18,G:255,B:  0", 3},
        {2, 0, "色 R: 4660,G:65280,B:  255", 1},
        {2, 1, "色 R: 18.052,G:255.000,B:  0.255", 2},
        {2, 2, "色 R: 18,G:255,B:  0", 3},
    };
    for (const Case& k : cases) {
        StatusText t = statusTextFor(c, k.depth, k.format);
        EXPECT_TRUE(t.changed);
        EXPECT_EQ(t.text, k.text) << k.depth << "/" << k.format;
        EXPECT_EQ(t.widthPane, k.pane);
        EXPECT_FALSE(t.keepShown);
    }
}

TEST(StatusValues, EveryKindsText)
{
    struct Case {
        std::unique_ptr<QV::PinselInfo> info;
        bool changed;
        const char* text;
        int pane;
        bool keep;
    };
    // Whole-number fields cut toward zero instead of rounding: 12.9 gives 12 and -5.5 gives -5. An
    // empty text has two meanings, told apart by the changed flag: CMYK reports no change, the
    // empty info a change to nothing.
    Case cases[] = {
        {std::make_unique<Pinsel::InfoGray>(0x8000), true, "階調 C:128", 3, false},
        {std::make_unique<Pinsel::InfoPoint>(QV::TmpPoint<float>(12.9f, 3.2f)), true, "座標 X:  12,Y:   3", 4, true},
        {std::make_unique<Pinsel::InfoMove>(QV::TmpPoint<float>(-5.5f, 7.0f)), true, "移動量 X:  -5,Y:   7", 4, true},
        {std::make_unique<Pinsel::InfoRate>(QV::TmpPoint<float>(1.5f, 0.25f)), true, "倍率 X:1.50,Y:0.25", 4, true},
        {std::make_unique<Pinsel::InfoDegree>(45.5f), true, "角度 45.50", 4, false},
        {std::make_unique<Pinsel::InfoR>(9.9f), true, "半径 R:   9", 3, false},
        {std::make_unique<Pinsel::InfoCMYK>(1, 2, 3, 4), false, "", 4, false},
        {std::make_unique<Pinsel::InfoEmpty>(), true, "", 4, true},
    };
    for (Case& c : cases) {
        StatusText t = statusTextFor(*c.info, 1, 0);
        EXPECT_EQ(t.changed, c.changed) << c.text;
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.widthPane, c.pane) << c.text;
        EXPECT_EQ(t.keepShown, c.keep) << c.text;
    }
}

} // namespace status_test
