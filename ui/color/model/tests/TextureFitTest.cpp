/*
 * Checks how an image is placed in a preview area: shrunk to fit when too large, otherwise centred
 * at its own size.
 */
#include "ui/color/model/TextureFit.h"

#include <gtest/gtest.h>

namespace tvcolor {
namespace {

TEST(TextureFit, PlacesLargerWiderTallerAndSmallerImages)
{
    struct Case {
        int iw, ih, cw, ch;
        FitRect fit;
    };
    // 300 x 100 in 100 x 100 shrinks to a height of 100 * 100 / 300 = 33, with (100 - 33) / 2 = 33
    // above it. Divisions round down, so 16384 x 1 gets height 0.
    const Case cases[] = {
        {300, 100, 100, 100, {0, 33, 100, 33, true}},
        {150, 190, 100, 100, {11, 0, 78, 100, true}},
        {50, 60, 100, 100, {25, 20, 50, 60, false}},
        {100, 100, 100, 100, {0, 0, 100, 100, false}},
        {400, 400, 103, 105, {0, 1, 103, 103, true}},
        {16384, 1, 103, 105, {0, 52, 103, 0, true}},
        {16384, 16384, 103, 105, {0, 1, 103, 103, true}},
        {0, 10, 100, 100, {}},
        {10, 10, 0, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitPreview(c.iw, c.ih, c.cw, c.ch), c.fit) << c.iw << 'x' << c.ih << " in " << c.cw << 'x' << c.ch;
}

} // namespace
} // namespace tvcolor
