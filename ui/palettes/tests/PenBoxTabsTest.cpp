/*
 * Checks how a tab index becomes a page when three, four or five tabs are shown. Tabs drop out at
 * the front, so index 0 is the brush page with five tabs, the option page with four and the sample
 * page with three. The flag matters in one place, the first of five tabs, which turns into the
 * image page.
 */
#include <gtest/gtest.h>

#include "ui/palettes/PenBoxTabs.h"

namespace pen_box_tabs_test {

TEST(PenBoxTabs, PageOfEveryTab)
{
    struct Case {
        int n, s;
        PenPage plain, hose;
    } cases[] = {
        {5, 0, PenPageBrush, PenPageImage}, {5, 1, PenPageOption, PenPageOption},
        {5, 2, PenPageSample, PenPageSample}, {5, 3, PenPageGrad, PenPageGrad},
        {5, 4, PenPageTexture, PenPageTexture},
        {4, 0, PenPageOption, PenPageOption}, {4, 1, PenPageSample, PenPageSample},
        {4, 2, PenPageGrad, PenPageGrad}, {4, 3, PenPageTexture, PenPageTexture},
        {3, 0, PenPageSample, PenPageSample}, {3, 1, PenPageGrad, PenPageGrad},
        {3, 2, PenPageTexture, PenPageTexture},
        {5, 5, PenPageNone, PenPageNone}, {4, 4, PenPageNone, PenPageNone}, {3, -1, PenPageNone, PenPageNone},
        {2, 0, PenPageNone, PenPageNone}, {6, 0, PenPageNone, PenPageNone},
    };
    for (const Case& c : cases) {
        // Indexes outside the row and tab counts other than 3 to 5 must give PenPageNone with
        // either flag.
        EXPECT_EQ(pentabs::pageOfTab(c.n, c.s, false), c.plain) << c.n << " " << c.s;
        EXPECT_EQ(pentabs::pageOfTab(c.n, c.s, true), c.hose) << c.n << " " << c.s;
    }
}

TEST(PenBoxTabs, PagesTakingPartAndTheBrushBox)
{
    EXPECT_TRUE(pentabs::pageInTabs(5, PenPageImage));
    EXPECT_FALSE(pentabs::pageInTabs(4, PenPageBrush));
    EXPECT_TRUE(pentabs::pageInTabs(4, PenPageOption));
    EXPECT_FALSE(pentabs::pageInTabs(3, PenPageOption));
    EXPECT_TRUE(pentabs::pageInTabs(3, PenPageTexture));
    EXPECT_EQ(pentabs::brushBoxPage(true), PenPageImage);
    EXPECT_EQ(pentabs::brushBoxPage(false), PenPageBrush);
}

} // namespace pen_box_tabs_test
