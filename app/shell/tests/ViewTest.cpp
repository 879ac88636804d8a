/*
 * Checks the zoom arithmetic of ViewMapping and the window title built from it, with no window
 * opened. One list of zoom levels drives both the stepping test and the round-trip test, so its
 * order and its length matter to them. The fit test uses a table of client and image sizes, and
 * the title test changes one image and one mapping between its expectations.
 */
#include "document/DocImage.h"
#include "app/shell/TarvView.h"
#include "app/shell/ViewMapping.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"

#include <gtest/gtest.h>

#include <vector>

namespace view_test {

std::vector<double> allZooms()
{
    std::vector<double> zooms;
    // Counting n down keeps the list ascending: 1/16 to 1/2 are 15 levels, and 1 to 16 add 16
    // more.
    for (int n = 16; n >= 2; --n)
        zooms.push_back(1.0 / n);
    for (int n = 1; n <= 16; ++n)
        zooms.push_back(n);
    return zooms;
}

TEST(ViewZoom, ThirtyOneLevelsStepInAndOutInOrder)
{
    std::vector<double> zooms = allZooms();
    ASSERT_EQ(zooms.size(), 31u);
    for (size_t i = 0; i < zooms.size(); ++i) {
        ViewMapping m;
        m.zoom = zooms[i];
        double next = 0;
        if (i + 1 < zooms.size()) {
            ASSERT_TRUE(m.stepZoom(true, next)) << zooms[i];
            EXPECT_DOUBLE_EQ(next, zooms[i + 1]);
        } else {
            EXPECT_FALSE(m.stepZoom(true, next)) << "16:1 is the limit";
        }
        if (i > 0) {
            ASSERT_TRUE(m.stepZoom(false, next)) << zooms[i];
            EXPECT_DOUBLE_EQ(next, zooms[i - 1]);
        } else {
            EXPECT_FALSE(m.stepZoom(false, next)) << "1:16 is the limit";
        }
        // Exactly one of magnification and reduction exceeds 1 away from 1:1.
        EXPECT_TRUE(m.mag() == 1 || m.red() == 1);
    }
}

TEST(ViewZoom, PointsAndSizesRoundTripAtEveryLevel)
{
    for (double z : allZooms()) {
        ViewMapping m;
        m.zoom = z;
        m.scrollX = 37;
        m.scrollY = -12;
        // At 1:3 several image pixels share one client pixel, so only multiples of 3 can come back
        // unchanged.
        int step = m.red();
        for (int x = 0; x < 200; x += 7) {
            // Image points on the reduction's grid come back exactly.
            QV::Point p(x * step, (x + 3) * step);
            QV::Point back = m.clientToImage(m.imageToClient(p));
            EXPECT_EQ(back.x, p.x) << z;
            EXPECT_EQ(back.y, p.y) << z;
            QV::Point s(x + 1, x + 2);
            QV::Point v = m.imageToViewSize(s);
            QV::Point i = m.viewToImageSize(v);
            // A size never shrinks through the view and back.
            EXPECT_GE(i.x, s.x) << z;
            EXPECT_GE(i.y, s.y) << z;
            // The excess stays below one reduction step: at 1:3 a width of 4 takes 2 view pixels,
            // which give back 6, less than 4 + 3.
            EXPECT_LT(i.x, s.x + m.red()) << z;
        }
    }
}

TEST(ViewZoom, FitZoomTakesWholeStepsAndSurvivesEmptyAreas)
{
    struct Case {
        int cw, ch, w, h;
        double zoom;
    };
    // 1600x1200 is exactly twice the client yet expects 1:3, while an exact 1:1 stays. Results
    // stop at 16 and 1/16, also for a zero size.
    const Case cases[] = {
        {800, 600, 400, 300, 2.0}, {800, 600, 800, 600, 1.0}, {800, 600, 1600, 1200, 1.0 / 3}, {800, 600, 1700, 1300, 1.0 / 3},
        {800, 600, 3000, 2000, 1.0 / 4}, {800, 600, 10, 10, 16.0}, {800, 600, 0, 0, 16.0},
        {800, 600, 100000, 100000, 1.0 / 16},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ViewMapping::fitZoom(c.cw, c.ch, c.w, c.h), c.zoom) << c.w << "x" << c.h;
}

TEST(ViewTitle, NameLayerMarksAndZoom)
{
    DocImage image;
    ASSERT_EQ(image.BindTree(QV::newDocumentTree(64, 48, false, 8)), 1);
    ViewMapping m;
    m.zoom = 0.5;
    EXPECT_EQ(CTarvView::TitleText(nullptr, image, m), "名称未設定1 (,背景,1:2)");
    m.zoom = 3;
    // In Shift-JIS the second byte of 表 equals a backslash, so a bytewise search for the last
    // separator would cut this name.
    EXPECT_EQ(CTarvView::TitleText("C:\\dir\\表.qvf", image, m), "表.qvf (,背景,3:1)");
    image.SetDepth(2);
    m.zoom = 1;
    EXPECT_EQ(CTarvView::TitleText("C:\\a.png", image, m), "a.png (48,,背景,1:1)");
}

} // namespace view_test
