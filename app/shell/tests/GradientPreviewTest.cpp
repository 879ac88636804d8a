// A gradient's preview left waiting for its line goes from the screen when
// another tool ends it, not only at the next repaint of the whole view.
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
#include "framework/TestSeams.h"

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

} // namespace gradient_preview_test
