// Previews as the screen shows them: a gradient's preview left waiting for
// its line goes when another tool ends it, not only at the next repaint of
// the whole view; a transform's float dragged without a change stays shown.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheView.h"
#include "engine/tools/aids/AidGrad.h"
#include "engine/tools/aids/AidModify.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace gradient_preview_test {

using shell_test::pump;

class GradientPreview : public shell_test::StartedDocument {
protected:
    void Opened() override
    {
        ViewAtFullSize();
        shell_test::paintWhite(view);
    }
    void TearDown() override
    {
        main->cmdPanel.SetPatternSource(CmdPanelTools::PatternNone);
        StartedDocument::TearDown();
    }
    // The view has drawn everything it had to.
    void Drawn()
    {
        QV::FBitmap::CacheView* cache = view->ViewCache();
        ASSERT_TRUE(fw::test::Pump([cache] { return !cache->hasDrawingToDo(); }, 20000));
        pump(50);
    }
    // The view's pixel at an image point, as the screen shows it.
    COLORREF Shown(int x, int y)
    {
        HDC dc = ::GetDC(view->GetSafeHwnd());
        const CPoint at = ClientOf(x, y);
        const COLORREF c = ::GetPixel(dc, at.x, at.y) & 0xFFFFFF;
        ::ReleaseDC(view->GetSafeHwnd(), dc);
        return c;
    }
};

// The bucket's drag with the tone gradient on, a lasso drag, the brush's
// button: the darkened area the bucket showed is white again on the screen.
TEST_F(GradientPreview, AnotherToolTakesThePreviewOffTheScreen)
{
    main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
    main->cmdPanel.options.floodInput = 1;
    ASSERT_TRUE(main->cmdPanel.SelectTool(CTarvCmdPanel::ToolBucket, true));
    pump(20);
    DragThrough({{30, 30}, {150, 30}, {150, 150}, {30, 150}, {30, 32}});
    ASSERT_NE(dynamic_cast<QV::Pinsel::AidGrad*>(main->engine.activeAid()), nullptr);
    ASSERT_GT(view->GetDocument()->image.root->workBitmaps.count(), 0);
    ASSERT_NO_FATAL_FAILURE(Drawn());
    // The preview darkens the area it covers.
    ASSERT_NE(Shown(90, 90), RGB(255, 255, 255));

    ASSERT_TRUE(main->cmdPanel.SelectTool(CTarvCmdPanel::ToolLasso, true));
    pump(20);
    DragThrough({{200, 200}, {260, 200}, {260, 260}, {200, 200}});
    ASSERT_TRUE(main->cmdPanel.SelectTool(CTarvCmdPanel::ToolBrush, true));
    pump(20);
    EXPECT_EQ(main->engine.activeAid(), nullptr);
    EXPECT_EQ(view->GetDocument()->image.root->workBitmaps.count(), 0);
    ASSERT_NO_FATAL_FAILURE(Drawn());
    EXPECT_EQ(Shown(90, 90), RGB(255, 255, 255));
    EXPECT_EQ(Shown(40, 140), RGB(255, 255, 255));
}

// A handle dragged where its shape does not follow (the trapezoid's along
// its edge) or brought back to where it
// started: once the preview has run, the float shows as it did, with the
// selection's outline shown or hidden.
TEST_F(GradientPreview, ATransformDraggedWithoutAChangeKeepsTheFloatShown)
{
    struct Case {
        const char* what;
        UINT command;
        int handle;
        QV::Point by;
        bool back;
    };
    const Case cases[] = {
        {"台形 along its top edge", ID_ARRANGE_TRAPEZOID, 0, {30, 0}, false},
        {"拡大･縮小 there and back", ID_ARRANGE_FREE_SCALE, 2, {30, 20}, true},
        {"ﾏｳｽで自由に回転 there and back", ID_ARRANGE_FREE_ROTATE, 2, {30, 20}, true},
        {"平行四辺形 there and back", ID_ARRANGE_SLANT, 0, {30, 20}, true},
        {"自由な形に there and back", ID_ARRANGE_FREE_TRANSFORM, 2, {30, 20}, true},
    };
    QV::FBitmap* layer = (*(*view->GetDocument()->image.root)[0])[0];
    const QV::Point inside[] = {{110, 105}, {150, 130}, {190, 155}, {300, 250}, {350, 290}};
    for (bool border : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(border ? "outline shown" : "outline hidden");
        if (view->showSelectionBorder != border)
            main->SendMessage(WM_COMMAND, ID_VIEW_SELECTION_BORDER, 0);
        ASSERT_EQ(view->showSelectionBorder, border);
        for (int y = 100; y <= 300; ++y)
            for (int x = 100; x <= 360; ++x)
                layer->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}), false);
        layer->invalidateAll(true);
        ASSERT_TRUE(main->cmdPanel.SelectTool(CTarvCmdPanel::ToolSelectRect, true));
        pump(20);
        Drag(100, 100, 360, 300);
        main->SendMessage(WM_COMMAND, c.command, 0);
        auto* aid = dynamic_cast<QV::Pinsel::AidModify*>(main->engine.activeAid());
        ASSERT_NE(aid, nullptr) << c.what;
        ASSERT_NO_FATAL_FAILURE(Drawn());
        for (const QV::Point& p : inside)
            ASSERT_EQ(Shown(p.x, p.y), RGB(255, 0, 0)) << c.what << " before, at " << p.x << "," << p.y;
        QV::TmpPolygon<float> handles;
        aid->handlePoints(handles);
        ASSERT_GT(handles.count(), c.handle) << c.what;
        const int x = int(handles[c.handle].x + 0.5f), y = int(handles[c.handle].y + 0.5f);
        if (c.back)
            DragThrough({{x, y}, {x + c.by.x, y + c.by.y}, {x, y}});
        else
            Drag(x, y, x + c.by.x, y + c.by.y);
        ASSERT_TRUE(fw::test::Pump([this] { return !main->engine.waitsOnTimer(); }, 20000)) << c.what;
        ASSERT_NO_FATAL_FAILURE(Drawn());
        for (const QV::Point& p : inside)
            EXPECT_EQ(Shown(p.x, p.y), RGB(255, 0, 0)) << c.what << " after, at " << p.x << "," << p.y;
        main->engine.startAid(nullptr);
        pump(20);
        ASSERT_TRUE(main->cmdPanel.SelectTool(CTarvCmdPanel::ToolSelectRect, true));
        Click(20, 20);
    }
}

} // namespace gradient_preview_test
