// A gradient stroke waiting for its line in the started program: another
// tool ends it, so that whatever was painted before, the path pen makes its
// path and the path and select-all commands are offered; the fill and border
// commands with the tone gradient on paint their own compose once the line
// is dragged, whatever tool is current.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "document/dialogs/ViewDialogStates.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tools/aids/AidGrad.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gradient_stroke_test {

using shell_test::pump;

class GradientStroke : public shell_test::StartedDocument {
protected:
    void Opened() override
    {
        ViewAtFullSize();
        shell_test::paintWhite(view);
    }
    void TearDown() override
    {
        // The next tests paint the drawing colour again.
        DrawingColourAgain();
        StartedDocument::TearDown();
    }
    DocImage& Image() { return view->GetDocument()->image; }
    QV::FBitmapRoot* Root() { return Image().root; }
    QV::FBitmap* Layer() { return (*(*Root())[0])[0]; }
    int PathElements()
    {
        auto* paths = dynamic_cast<QV::FStroke::Basis*>(Root()->activePath);
        return paths ? paths->elementCount() : -1;
    }
    void CtrlClick(int x, int y)
    {
        const CPoint at = ClientOf(x, y);
        view->SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
        Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        Send(WM_LBUTTONUP, MK_CONTROL, at);
        view->SendMessage(WM_KEYUP, VK_CONTROL, 1);
        pump(5);
    }
    // The panel paints a colour gradient with the tone gradient as its
    // transparency, as after the gradient and tone pen pages.
    void GradientsOn()
    {
        main->cmdPanel.SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{0xFFFF, 0, 0, 0xFFFF},
                                       QV::FBitmapGrad::ShapeLinear);
        main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
    }
    void DrawingColourAgain()
    {
        main->cmdPanel.SetColor(QV::Color16{0x1234, 0, 0, 0xFFFF});
        main->cmdPanel.SetPatternSource(CmdPanelTools::PatternNone);
    }
    QV::Pinsel::AidGrad* Waiting() { return dynamic_cast<QV::Pinsel::AidGrad*>(main->engine.activeAid()); }
    // The path pen's three corners, the last one double-clicked, make a
    // path, and the path and select-all commands are offered.
    void ExpectThePathPenWorks()
    {
        // As the tool box's button does; no event of the view in between.
        main->cmdPanel.SelectTool(CTarvCmdPanel::ToolPathPen, true);
        EXPECT_EQ(main->engine.activeAid(), nullptr);
        EXPECT_EQ(Root()->workBitmaps.count(), 0);
        pump(20);
        ASSERT_EQ(main->cmdPanel.CurrentTool(), int(CTarvCmdPanel::ToolPathPen));
        const int before = PathElements();
        Click(30, 30);
        Click(120, 30);
        Click(120, 120, true);
        EXPECT_GT(PathElements(), before);
        for (UINT id : {UINT(ID_SELECT_ALL), UINT(ID_PATH_TO_SELECTION), UINT(ID_PATH_FILL), UINT(ID_PATH_TRACE)})
            EXPECT_TRUE(Enabled(id)) << id;
    }
    // The pixels of the layer, plane by plane.
    std::vector<uint16_t> Pixels()
    {
        std::vector<uint16_t> out;
        QV::ChannelValues v;
        for (int y = 0; y < Root()->height; y += 3)
            for (int x = 0; x < Root()->width; x += 3) {
                Layer()->valuesAt(QV::Point(x, y), v);
                for (int c = 0; c < v.count(); ++c)
                    out.push_back(*v.at(c));
            }
        return out;
    }
    uint16_t RedAt(int x, int y)
    {
        QV::ChannelValues v;
        Layer()->valuesAt(QV::Point(x, y), v);
        return *v.at(0);
    }
    uint16_t GreenAt(int x, int y)
    {
        QV::ChannelValues v;
        Layer()->valuesAt(QV::Point(x, y), v);
        return *v.at(1);
    }
};

// Each tool's own gesture on the document.
struct PaintingTool {
    const char* name;
    int tool;
    bool waits;
    void (*gesture)(GradientStroke& t);
};

class AfterPainting : public GradientStroke, public ::testing::WithParamInterface<PaintingTool> {
public:
    using GradientStroke::Click;
    using GradientStroke::CtrlClick;
    using GradientStroke::Drag;
    using GradientStroke::DragThrough;
};

AfterPainting& as(GradientStroke& t) { return static_cast<AfterPainting&>(t); }

const PaintingTool kPaintingTools[] = {
    {"Brush", CTarvCmdPanel::ToolBrush, true, [](GradientStroke& t) { as(t).Drag(40, 100, 160, 140); }},
    {"Line", CTarvCmdPanel::ToolLine, true, [](GradientStroke& t) { as(t).Drag(40, 100, 160, 140); }},
    {"FillRect", CTarvCmdPanel::ToolFillRect, true, [](GradientStroke& t) { as(t).Drag(40, 40, 160, 140); }},
    {"FillOval", CTarvCmdPanel::ToolFillOval, true, [](GradientStroke& t) { as(t).Drag(40, 40, 160, 140); }},
    {"Rect", CTarvCmdPanel::ToolRect, true, [](GradientStroke& t) { as(t).Drag(40, 40, 160, 140); }},
    {"Oval", CTarvCmdPanel::ToolOval, true, [](GradientStroke& t) { as(t).Drag(40, 40, 160, 140); }},
    {"FillPolygon", CTarvCmdPanel::ToolFillPolygon, true,
     [](GradientStroke& t) {
         as(t).Click(20, 20);
         as(t).Click(80, 20);
         as(t).Click(80, 60, true);
     }},
    {"Polygon", CTarvCmdPanel::ToolPolygon, true,
     [](GradientStroke& t) {
         as(t).Click(20, 20);
         as(t).Click(80, 20);
         as(t).Click(80, 60, true);
     }},
    {"Bucket", CTarvCmdPanel::ToolBucket, true, [](GradientStroke& t) { as(t).Click(100, 100); }},
    {"BucketDrag", CTarvCmdPanel::ToolBucket, true,
     [](GradientStroke& t) { as(t).DragThrough({{30, 30}, {150, 30}, {150, 150}, {30, 150}, {30, 32}}); }},
    {"QuarterArc", CTarvCmdPanel::ToolQuarterArc, true, [](GradientStroke& t) { as(t).Drag(40, 40, 160, 140); }},
    {"Stamp", CTarvCmdPanel::ToolStamp, false,
     [](GradientStroke& t) {
         as(t).CtrlClick(250, 150);
         as(t).Drag(20, 120, 60, 120);
     }},
    {"Smudge", CTarvCmdPanel::ToolSmudge, false, [](GradientStroke& t) { as(t).Drag(20, 180, 80, 180); }},
    {"Airbrush", CTarvCmdPanel::ToolAirbrush, false, [](GradientStroke& t) { as(t).Drag(20, 180, 80, 180); }},
    {"Eraser", CTarvCmdPanel::ToolEraser, false, [](GradientStroke& t) { as(t).Drag(20, 180, 80, 180); }},
    {"WaterDrop", CTarvCmdPanel::ToolWaterDrop, false, [](GradientStroke& t) { as(t).Drag(20, 180, 80, 180); }},
};

// A gradient stroke left waiting for its line (or the tool's own work),
// then the path pen.
TEST_P(AfterPainting, ThePathPenMakesItsPathAndThePathCommandsAreOffered)
{
    GradientsOn();
    if (std::string(GetParam().name) == "BucketDrag")
        main->cmdPanel.options.floodInput = 1;
    Choose(GetParam().tool);
    ASSERT_EQ(main->cmdPanel.CurrentTool(), GetParam().tool);
    GetParam().gesture(*this);
    // The tools that paint with the panel's compose wait for the line.
    ASSERT_EQ(Waiting() != nullptr, GetParam().waits);
    ExpectThePathPenWorks();
}

INSTANTIATE_TEST_SUITE_P(Tools, AfterPainting, ::testing::ValuesIn(kPaintingTools),
                         [](const ::testing::TestParamInfo<PaintingTool>& i) { return std::string(i.param.name); });

// 塗りつぶし and 境界線を描く left waiting for the line, then the path pen.
TEST_F(GradientStroke, AFillOrBorderWaitingForItsLineLeavesThePathPenWorking)
{
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
        Choose(CTarvCmdPanel::ToolSelectRect);
        Drag(40, 40, 160, 140);
        if (fill) {
            uint8_t b[EditPaintState::kSize];
            EditPaintState{0, 100, 0, 0}.write(b);
            ASSERT_EQ(view->DoFill(false, false, b, sizeof b), 1);
        } else {
            uint8_t b[EditDrawEdgeState::kSize];
            EditDrawEdgeState{4, 0, 100, 0, 0}.write(b);
            ASSERT_EQ(view->DoDrawBorder(false, false, b, sizeof b), 1);
        }
        ASSERT_NE(Waiting(), nullptr);
        ExpectThePathPenWorks();
    }
}

// The session that lost the path pen: a gradient placed by its drag, a
// clone-stamp stroke and a smudge, then the path pen.
TEST_F(GradientStroke, AGradientAStampAndASmudgeLeaveThePathPenWorking)
{
    main->cmdPanel.SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{0xFFFF, 0, 0, 0xFFFF},
                                   QV::FBitmapGrad::ShapeLinear);
    Choose(CTarvCmdPanel::ToolBucket);
    Click(100, 100);
    ASSERT_NE(Waiting(), nullptr);
    const int records = Image().undo.undoableCount();
    Drag(20, 100, 280, 100);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    DrawingColourAgain();
    Choose(CTarvCmdPanel::ToolStamp);
    CtrlClick(250, 150);
    Drag(20, 120, 60, 120);
    Choose(CTarvCmdPanel::ToolSmudge);
    Drag(20, 180, 80, 180);
    ExpectThePathPenWorks();
}

// A stroke waiting for its line ends with a change of tool, even to a tool
// that paints with the same compose: the new tool's drag draws its own shape.
TEST_F(GradientStroke, TheNextToolsDragIsItsOwnNotTheWaitingLine)
{
    GradientsOn();
    Choose(CTarvCmdPanel::ToolBrush);
    Drag(40, 100, 160, 100);
    ASSERT_NE(Waiting(), nullptr);
    DrawingColourAgain();
    Choose(CTarvCmdPanel::ToolFillRect);
    EXPECT_EQ(main->engine.activeAid(), nullptr);
    EXPECT_EQ(Root()->workBitmaps.count(), 0);
    const int records = Image().undo.undoableCount();
    Drag(200, 20, 260, 60);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    EXPECT_LT(RedAt(230, 40), 0x2000);
    // The brush's stroke painted nothing.
    EXPECT_EQ(RedAt(100, 100), 0xFFFF);
}

// 塗りつぶし and 境界線を描く with the tone gradient on paint the target's
// preview and wait for the line; the drag paints the command's own compose
// (here the background colour at half strength, or the border band) while
// the selection tool is current.
TEST_F(GradientStroke, FillAndBorderWithTheToneOnPaintTheirComposeAfterTheDrag)
{
    main->cmdPanel.SetColor(QV::Color16{0, 0, 0, 0xFFFF});
    main->cmdPanel.SetBackColor(QV::Color16{0, 0xFFFF, 0, 0xFFFF});
    main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
    Choose(CTarvCmdPanel::ToolSelectRect);
    Drag(40, 40, 160, 140);
    const std::vector<uint16_t> white = Pixels();
    const int records = Image().undo.undoableCount();

    uint8_t fill[EditPaintState::kSize];
    EditPaintState{1, 100, 0, 0}.write(fill);
    ASSERT_EQ(view->DoFill(false, false, fill, sizeof fill), 1);
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_EQ(Pixels(), white);
    Send(WM_MOUSEMOVE, 0, ClientOf(100, 90));
    ASSERT_NE(Waiting(), nullptr);
    Drag(40, 90, 160, 90);
    EXPECT_EQ(main->engine.currentAid(), nullptr);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    // The background colour through the tone: green kept, red taken away
    // toward the end that the tone makes opaque.
    EXPECT_EQ(GreenAt(100, 90), 0xFFFF);
    EXPECT_LT(std::min(RedAt(45, 90), RedAt(155, 90)), 0x4000);
    EXPECT_EQ(RedAt(20, 20), 0xFFFF);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Pixels(), white);

    uint8_t border[EditDrawEdgeState::kSize];
    EditDrawEdgeState{4, 1, 100, 0, 0}.write(border);
    ASSERT_EQ(view->DoDrawBorder(false, false, border, sizeof border), 1);
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_EQ(Pixels(), white);
    // The preview is no step of its own.
    EXPECT_EQ(Image().undo.undoableCount(), records);
    Drag(40, 90, 160, 90);
    EXPECT_EQ(main->engine.currentAid(), nullptr);
    EXPECT_EQ(Image().undo.undoableCount(), records + 1);
    // Black on the band inside the selection's left edge, nothing inside it.
    EXPECT_LT(std::min(RedAt(41, 90), RedAt(159, 90)), 0x4000);
    EXPECT_EQ(RedAt(100, 90), 0xFFFF);
    EXPECT_EQ(RedAt(20, 90), 0xFFFF);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Pixels(), white);
    EXPECT_EQ(Image().undo.undoableCount(), records);
}

} // namespace gradient_stroke_test
