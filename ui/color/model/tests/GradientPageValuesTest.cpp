/*
 * Checks how the controls of the gradient page become gradient settings. gradientOf takes the
 * control values with the drawing and background colours; list entries are translated to engine
 * numbers, and entries outside their lists fall back to defaults.
 */
#include "ui/color/model/GradientPageValues.h"

#include <gtest/gtest.h>

namespace tvcolor {
namespace {

TEST(GradientPageValues, ControlsMapOntoTheGradient)
{
    const QV::ChannelValues drawing(QV::Color16(1, 2, 3, 0xFFFF)), background(QV::Color16(7, 8, 9, 0xFFFF));
    struct Case {
        GradientControls c;
        bool aIsDrawing;
        int backAndForth, shape, repeat, distortion, model;
        float middle;
    };
    // The direction decides which colour is end A and whether the gradient runs back and forth.
    // Style entries 0 to 4 give shapes 2, 7, 5, 6 and 3, and model buttons 0 to 4 give 0, 3, 4, 1
    // and 2. Repeat is the entry plus 1, so entry 9 means 10, while entry 10 is outside the list
    // and gives 1.
    const Case cases[] = {
        {{}, true, 0, 2, 1, 0, 0, 0.5f},
        {{DirBToA, 1, 1, 1, 2, 0}, false, 0, 7, 2, 2, 3, 0.0f},
        {{DirABA, 2, 2, 2, 3, 100}, true, 1, 5, 3, 3, 4, 1.0f},
        {{DirBAB, 3, 3, 9, 4, 33}, false, 1, 6, 10, 4, 1, 0.33f},
        {{DirAToB, 4, 4, 0, 4, 50}, true, 0, 3, 1, 0, 2, 0.5f},       // distortion off at repeat 1
        {{DirAToB, 7, 5, 1, 9, 50}, true, 0, 4, 2, 0, 0, 0.5f},       // entries outside their lists
        {{DirAToB, 0, 6, 10, -1, 50}, true, 0, 2, 1, 0, 0, 0.5f},
    };
    for (const Case& k : cases) {
        const GradientSettings g = gradientOf(k.c, drawing, background);
        const QV::ChannelValues& a = k.aIsDrawing ? drawing : background;
        const QV::ChannelValues& b = k.aIsDrawing ? background : drawing;
        EXPECT_EQ(*g.endA.at(0), *a.at(0));
        EXPECT_EQ(*g.endB.at(0), *b.at(0));
        EXPECT_EQ(g.endA.count(), 3);
        EXPECT_EQ(g.backAndForth, k.backAndForth);
        EXPECT_EQ(g.shape, k.shape) << k.c.styleEntry;
        EXPECT_EQ(g.repeat, k.repeat) << k.c.repeatEntry;
        EXPECT_EQ(g.distortion, k.distortion) << k.c.distortionEntry;
        EXPECT_EQ(g.colourModel, k.model) << k.c.modelButton;
        // Checked twice: exactly against the same product of the percentage and 0.01f, and within
        // float rounding against the table.
        EXPECT_EQ(g.middle, static_cast<float>(k.c.middle) * 0.01f);
        EXPECT_FLOAT_EQ(g.middle, k.middle);
        EXPECT_EQ(g.ratio, 0.75f);
    }
    // The argument is the repeat entry: entry 0 is a single run, for which distortion is off.
    EXPECT_FALSE(distortionEnabled(0));
    EXPECT_TRUE(distortionEnabled(1));
}

} // namespace
} // namespace tvcolor
