// The panel's tool objects, tool switching and colours, on a real engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Err.h"
#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/path/tools/CmdRect.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/CmdZoom.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "ui/palettes/CmdPanelTools.h"

namespace cmd_panel_tools_test {

using P = CmdPanelTools;
using QV::Pinsel;

// What was told: 't' tool box, 'p' pen box, 'c' colour, 'v' views.
using Told = std::vector<std::pair<char, int>>;
// Appends each call in arrival order, so one comparison with a Told list checks who was told, with
// which number and in which order. A colour is logged with 0, so the log shows that a colour was
// reported but not which one.
struct Recorder : PanelEvents {
    Told log;
    // The tab the panel is told when it asks. Tests set it to steer SetColor; the question itself
    // leaves no log entry.
    int tab = 0;
    void toolBoxTool(int t) override { log.emplace_back('t', t); }
    void penBoxTool(int t) override { log.emplace_back('p', t); }
    void drawColorShown(const QV::Color16&) override { log.emplace_back('c', 0); }
    int colorBoxTab() override { return tab; }
    void pathModeChanged(int m) override { log.emplace_back('v', m); }
};

// The engine as the panel sees it: it records what it held when told.
class Engine : public Pinsel {
public:
    explicit Engine(QV::FBitmap* t) : Pinsel(t, nullptr) {}
};

// Gives each test a new 32 by 32 document, an engine on its layer and a panel that is bound to
// that engine and reports to the recorder.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.reset(QV::newDocumentTree(32, 32, false, 8));
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs. It
        // then only resets empty pointers, which does nothing.
        ASSERT_TRUE(root);
        // The layer is the first child of the root's first node, which is the layer group. The
        // engine gets a plain pointer to it, so the tree has to outlive the engine.
        engine = std::make_unique<Engine>((*(*root)[0])[0]);
        panel = std::make_unique<P>(&events);
        panel->BindEngine(engine.get());
    }
    void TearDown() override
    {
        // The order matters: the panel clears the engine's tool pointer as it goes, so the engine
        // must still exist, and the engine points into the tree, which therefore goes last.
        panel.reset();
        engine.reset();
        root.reset();
    }
    std::unique_ptr<QV::FBitmapRoot> root;
    std::unique_ptr<Engine> engine;
    // Declared before the panel, which is given its address, so that it also outlives the panel if
    // the members are destroyed without TearDown.
    Recorder events;
    std::unique_ptr<P> panel;
};

// Selects each tool number and checks the command against its row. The expected compose, gesture
// and form are addresses of the panel's own objects, so the test asks for the very object and not
// just for one of the right class.
TEST_F(PanelTest, EveryToolNumberBuildsItsRow)
{
    P& p = *panel;
    struct Case {
        int tool;
        // The expected inputMode. In this table 1 goes with a command, 2 (pan) and 4 (eyedropper)
        // go without one, and 0 means that the number selected nothing.
        int mode;
        Pinsel::Compose* compose;
        Pinsel::UI* gesture;
        Pinsel::FormBase* form;
        const char* kind;   // "std", "zoom", "text", "" for none
    } cases[] = {
        {P::ToolSelectRect, 1, &p.selectionCompose, &p.dragGesture, &p.rectShape, "std"},
        {P::ToolSelectOval, 1, &p.selectionCompose, &p.dragGesture, &p.ovalShape, "std"},
        {P::ToolBrush, 1, &p.paintCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolAirbrush, 1, &p.airbrushCompose, &p.penGesture, &p.airbrushPen, "std"},
        {P::ToolEyedropper, 4, nullptr, nullptr, nullptr, ""},
        {P::ToolFillRect, 1, &p.paintCompose, &p.dragGesture, &p.rectShape, "std"},
        {P::ToolFillOval, 1, &p.paintCompose, &p.dragGesture, &p.ovalShape, "std"},
        {P::ToolSmudge, 1, &p.smudgeCompose, &p.penGesture, &p.smudgePen, "std"},
        {P::ToolLoupe, 1, nullptr, nullptr, nullptr, "zoom"},
        {P::ToolRect, 1, &p.paintCompose, &p.dragGesture, &p.rectLineShape, "std"},
        {P::ToolOval, 1, &p.paintCompose, &p.dragGesture, &p.ovalLineShape, "std"},
        {P::ToolLine, 1, &p.paintCompose, &p.lineGesture, &p.brushPen, "std"},
        {P::ToolEraser, 1, &p.eraseCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolText, 1, nullptr, nullptr, nullptr, "text"},
        {P::ToolPan, 2, nullptr, nullptr, nullptr, ""},
        {P::ToolStamp, 1, &p.stampCompose, &p.penGesture, &p.brushPen, "std"},
        // Rows whose classes are not in the tree, and numbers outside the table.
        {P::ToolSelectPolygon, 1, &p.selectionCompose, &p.polygonGesture, &p.polygonShape, "std"},
        {P::ToolMagicWand, 1, &p.wandCompose, &p.clickGesture, &p.floodShape, "std"},
        {P::ToolFillPolygon, 1, &p.paintCompose, &p.polygonGesture, &p.polygonShape, "std"},
        {P::ToolBucket, 1, &p.paintCompose, &p.clickGesture, &p.floodShape, "std"},
        {P::ToolWaterDrop, 1, &p.waterDropCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolPolygon, 1, &p.paintCompose, &p.polygonGesture, &p.polygonLineShape, "std"},
        {P::ToolIllumination, 1, &p.illuminationCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolSharpen, 1, &p.sharpenCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolMono, 1, &p.monoCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolMosaic, 1, &p.mosaicCompose, &p.penGesture, &p.brushPen, "std"},
        {P::ToolImageHose, 1, nullptr, nullptr, nullptr, "hose"},
        {P::ToolQuarterArc, 1, &p.paintCompose, &p.fanGesture, &p.brushPen, "std"},
        {P::ToolArc, 1, &p.paintCompose, &p.arcGesture, &p.brushPen, "std"},
        // The lasso is drawn by a drag unless its option asks for clicks.
        {P::ToolLasso, 1, &p.selectionCompose, &p.lassoGesture, &p.lassoClipShape, "std"},
        {1100, 0, nullptr, nullptr, nullptr, ""},
        {1130, 0, nullptr, nullptr, nullptr, ""},
        {0, 0, nullptr, nullptr, nullptr, ""},
        {-5, 0, nullptr, nullptr, nullptr, ""},
        {99999, 0, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Every case starts from the brush, so a tool that should leave no command is caught if
        // the brush's command or input mode stays behind.
        p.SelectTool(P::ToolBrush, false);
        // The result tells whether the number has a row, not whether a command came of it. The
        // range compared below fits only the numbers listed here: it would also accept 1108, 1133
        // and 1150, which the ToolNumbers test rejects, so a new case with such a number needs
        // another condition.
        const bool inTable = p.SelectTool(c.tool, false);
        SCOPED_TRACE(c.tool);
        // Rows without classes are in the table all the same.
        EXPECT_EQ(inTable, c.tool >= 1099 && c.tool <= 1956 && c.tool != 1100 && c.tool != 1130);
        // The number is kept even when it was refused: after 99999 the panel answers 99999, with a
        // null command and input mode 0.
        EXPECT_EQ(p.CurrentTool(), c.tool);
        EXPECT_EQ(p.inputMode, c.mode);
        Pinsel::Cmd* cmd = p.CurrentCommand();
        // The engine has to hold the same command the panel reports, null included, or it would go
        // on drawing with the former tool.
        EXPECT_EQ(engine->tool, cmd);
        const std::string kind = c.kind;
        if (kind.empty()) {
            EXPECT_EQ(cmd, nullptr);
            continue;
        }
        // A fatal failure here ends the whole test, so the rows after it are not checked in that
        // run.
        ASSERT_NE(cmd, nullptr);
        // The engine has an erase compose of its own. It must be the panel's clearingCompose,
        // which is a different object from the eraseCompose that the eraser tool paints with.
        EXPECT_EQ(engine->eraseCompose, &p.clearingCompose);
        if (kind == "zoom") {
            EXPECT_NE(dynamic_cast<Pinsel::CmdZoom*>(cmd), nullptr);
        } else if (kind == "hose") {
            // The hose command is an object the panel keeps, so its address is compared. The zoom
            // and text commands are known by their class alone.
            EXPECT_EQ(cmd, p.charPen);
        } else if (kind == "text") {
            EXPECT_NE(dynamic_cast<Pinsel::CmdMoveSelection*>(cmd), nullptr);
        } else {
            auto* s = dynamic_cast<Pinsel::CmdStd*>(cmd);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->compose, c.compose);
            EXPECT_EQ(s->gestureObj, c.gesture);
            EXPECT_EQ(s->formObj, c.form);
        }
    }
}

// One penGesture and one brushPen serve several tools, so each choice has to rewrite what the last
// one left. The steps brush, airbrush, stamp, smudge and eraser check both what a row sets and
// what it must put back.
TEST_F(PanelTest, PenBlockAndPenFollowTheRow)
{
    P& p = *panel;
    p.options.brushDirection = 2;
    p.options.brushStep = 40;
    p.SelectTool(P::ToolBrush, false);
    EXPECT_EQ(p.penGesture.block.lineMode, 2);
    EXPECT_EQ(p.brushPen.spacingPercent, 40);
    EXPECT_EQ(p.brushPen.opacity, 0xFFFF);
    // The brush's options are still 2 and 40 here, yet the airbrush gets line mode 0 and spacing
    // 25: those two options belong to the brush's row and must not reach this one through the
    // shared objects.
    p.SelectTool(P::ToolAirbrush, false);
    EXPECT_EQ(p.penGesture.block.lineMode, 0);
    EXPECT_EQ(p.penGesture.block.repeatAtRest, 1);
    EXPECT_EQ(p.brushPen.spacingPercent, 25);
    // The option is wider than the pen's opacity. Only the low 16 bits arrive, so 0x12345 becomes
    // 0x2345; it is not capped at 0xFFFF.
    p.options.stampOpacity = 0x12345;
    p.SelectTool(P::ToolStamp, false);
    EXPECT_EQ(p.penGesture.block.clone, 1);
    EXPECT_EQ(p.penGesture.block.repeatAtRest, 0);
    EXPECT_EQ(p.brushPen.opacity, 0x2345);
    p.SelectTool(P::ToolSmudge, false);
    EXPECT_EQ(p.penGesture.block.smudge, 1);
    EXPECT_EQ(p.penGesture.block.clone, 0);
    EXPECT_EQ(p.penGesture.block.spacing, 1.0f);
    // The stamp left 0x2345 in this same pen, so the smudge row has to restore full opacity even
    // though its own strokes use smudgePen.
    EXPECT_EQ(p.brushPen.opacity, 0xFFFF);
    p.SelectTool(P::ToolEraser, false);
    EXPECT_EQ(p.penGesture.block.smudge, 0);
    EXPECT_EQ(p.penGesture.block.spacing, 0.0f);
}

// The mode alone picks the compose: 1 erases, while 0, 2 and -1 all paint the background. The
// shape alone picks gesture and form. Mode 2 with shape 3, for example, gives backgroundCompose,
// lassoGesture and polygonShape.
TEST_F(PanelTest, EraserTableOverShapesAndModes)
{
    P& p = *panel;
    for (int mode : {1, 0, 2, -1}) {
        for (int shape = -1; shape <= 4; ++shape) {
            // SelectTool reads these two options itself, so they are set before it and no
            // ApplyOptions call is needed.
            p.options.eraserMode = mode;
            p.options.eraserShape = shape;
            p.SelectTool(P::ToolEraser, false);
            // Packs both values into one number that stays unique over these ranges: 23 is mode 2
            // with shape 3, and -6 is mode -1 with shape 4.
            SCOPED_TRACE(mode * 10 + shape);
            auto* s = dynamic_cast<Pinsel::CmdStd*>(p.CurrentCommand());
            if (shape < 0 || shape > 3) {
                // Shape 4 comes right after shape 3, which had a command, so this also shows that
                // an unknown shape removes the former command instead of keeping it.
                EXPECT_EQ(s, nullptr);
                EXPECT_EQ(p.inputMode, 0);
                continue;
            }
            ASSERT_NE(s, nullptr);
            // The casts bring both arms to one base pointer type, as the conditional operator
            // needs. The choices of gesture and form below do it for the same reason.
            EXPECT_EQ(s->compose, mode == 1 ? static_cast<Pinsel::Compose*>(&p.eraseCompose)
                                            : static_cast<Pinsel::Compose*>(&p.backgroundCompose));
            Pinsel::UI* g = shape == 0   ? static_cast<Pinsel::UI*>(&p.penGesture)
                            : shape == 3 ? static_cast<Pinsel::UI*>(&p.lassoGesture)
                                         : static_cast<Pinsel::UI*>(&p.eraserDragGesture);
            Pinsel::FormBase* f = shape == 0   ? static_cast<Pinsel::FormBase*>(&p.brushPen)
                                  : shape == 1 ? static_cast<Pinsel::FormBase*>(&p.rectShape)
                                  : shape == 3 ? static_cast<Pinsel::FormBase*>(&p.polygonShape)
                                               : static_cast<Pinsel::FormBase*>(&p.ovalShape);
            EXPECT_EQ(s->gestureObj, g);
            EXPECT_EQ(s->formObj, f);
        }
    }
}

// The options decide which objects a row joins. An input option of 1 swaps in a lasso gesture, and
// bucketSource 0, 1 or 2 picks the paint, background or erase compose. The two drag options leave
// the choice of objects alone; they only set a flag inside the gesture.
TEST_F(PanelTest, PolygonFloodAndLassoRowsFollowTheirOptions)
{
    P& p = *panel;
    struct Case {
        int tool;
        // The cases fill these six by position, right after the tool number, so a new option has
        // to be added to every row at the same place.
        int polygonInput, polygonDrag, floodInput, bucketSource, lassoInput, lassoDrag;
        Pinsel::Compose* compose;
        Pinsel::UI* gesture;
        Pinsel::FormBase* form;
    } cases[] = {
        {P::ToolSelectPolygon, 0, 0, 0, 0, 0, 0, &p.selectionCompose, &p.polygonGesture, &p.polygonShape},
        {P::ToolSelectPolygon, 1, 0, 0, 0, 0, 0, &p.selectionCompose, &p.lassoGesture, &p.polygonShape},
        {P::ToolSelectPolygon, 0, 1, 0, 0, 0, 0, &p.selectionCompose, &p.polygonGesture, &p.polygonShape},
        {P::ToolFillPolygon, 1, 0, 0, 0, 0, 0, &p.paintCompose, &p.lassoGesture, &p.polygonShape},
        {P::ToolPolygon, 2, 0, 0, 0, 0, 0, &p.paintCompose, &p.polygonGesture, &p.polygonLineShape},
        {P::ToolMagicWand, 0, 0, 0, 0, 0, 0, &p.wandCompose, &p.clickGesture, &p.floodShape},
        {P::ToolMagicWand, 0, 0, 1, 0, 0, 0, &p.wandCompose, &p.lassoGesture2, &p.floodShape},
        {P::ToolBucket, 0, 0, 0, 0, 0, 0, &p.paintCompose, &p.clickGesture, &p.floodShape},
        {P::ToolBucket, 0, 0, 1, 1, 0, 0, &p.backgroundCompose, &p.lassoGesture2, &p.floodShape},
        {P::ToolBucket, 0, 0, 0, 2, 0, 0, &p.eraseCompose, &p.clickGesture, &p.floodShape},
        {P::ToolBucket, 0, 0, 0, 3, 0, 0, nullptr, nullptr, nullptr},
        {P::ToolLasso, 0, 0, 0, 0, 0, 0, &p.selectionCompose, &p.polygonGesture2, &p.lassoClipShape},
        {P::ToolLasso, 0, 0, 0, 0, 1, 0, &p.selectionCompose, &p.lassoGesture, &p.lassoClipShape},
        {P::ToolLasso, 0, 0, 0, 0, 0, 1, &p.selectionCompose, &p.polygonGesture2, &p.lassoClipShape},
    };
    for (const Case& c : cases) {
        p.options.polygonInput = c.polygonInput;
        p.options.polygonDrag = static_cast<uint8_t>(c.polygonDrag);
        p.options.floodInput = c.floodInput;
        p.options.bucketSource = c.bucketSource;
        p.options.lassoInput = c.lassoInput;
        p.options.lassoDrag = static_cast<uint8_t>(c.lassoDrag);
        // Options first, then the tool, so that the command is made from the new values.
        // Neighbouring cases often share a tool, so choosing the current tool again has to pick
        // its objects afresh.
        p.ApplyOptions();
        p.SelectTool(c.tool, false);
        SCOPED_TRACE(c.tool);
        auto* s = dynamic_cast<Pinsel::CmdStd*>(p.CurrentCommand());
        // A null compose marks the case without a command: bucketSource 3 names no source, so the
        // bucket cannot be built.
        if (!c.compose) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->compose, c.compose);
        EXPECT_EQ(s->gestureObj, c.gesture);
        EXPECT_EQ(s->formObj, c.form);
        // Not every gesture need take every form, so the pair in the row is also put to the
        // gesture itself.
        EXPECT_TRUE(c.gesture->acceptsForm(c.form));
    }
}

// Checks the two ways by which options reach the tool objects: ApplyOptions copies the shape and
// gesture settings at once, while the hose and smudge settings arrive when their tool is chosen.
TEST_F(PanelTest, StoredSettingsReachTheShapeTools)
{
    P& p = *panel;
    // These are the values of a newly built panel, before the test has changed an option or chosen
    // a tool.
    EXPECT_EQ(p.floodShape.tolerance, 8192);
    EXPECT_EQ(p.lassoClipShape.clipToPath, 1);
    EXPECT_EQ(p.polygonLineShape.widthA, 5.0f);
    EXPECT_EQ(p.polygonLineShape.closedLine, 1);
    EXPECT_NE(p.charPen, nullptr);
    p.options.floodTolerance = 300;
    p.options.floodAntiAlias = 4;
    p.options.lassoTolerance = 700;
    p.options.lassoAntiAlias = 1;
    p.options.lassoMode = 1;
    p.options.arcConnected = 1;
    p.options.polygonClosed = 0;
    p.options.polygonDrag = 1;
    p.options.lassoInput = 2;
    p.options.lassoDrag = 1;
    // No tool is chosen before the next checks, so this call alone has to deliver the values. The
    // flood gets 300 and the lasso 700, so swapped tolerances would show.
    p.ApplyOptions();
    EXPECT_EQ(p.floodShape.tolerance, 300);
    EXPECT_EQ(p.floodShape.antialias, 4);
    EXPECT_EQ(p.lassoClipShape.tolerance, 700);
    EXPECT_EQ(p.lassoClipShape.antialias, 1);
    EXPECT_EQ(p.lassoClipShape.wholeImage, 1);
    EXPECT_EQ(p.arcGesture.chain, 1);
    EXPECT_EQ(p.polygonLineShape.closedLine, 0);
    EXPECT_EQ(p.polygonGesture.dragAddsPoints, 1);
    EXPECT_EQ(p.polygonGesture2.dragAddsPoints, 1);
    // The hose's settings are copied in when it is chosen.
    p.options.hoseMode = 4;
    p.options.hoseStartScale = 0.5f;
    p.options.hoseEndScale = 1.5f;
    p.options.hoseDivisions = 77;
    p.options.hoseStartOpacity = 0x4000;
    // Spoiled on purpose: the 0xFFFF expected below proves that choosing the hose writes this
    // field and does not just leave it alone.
    p.charPen->maxOpacity = 0x1234;
    p.SelectTool(P::ToolImageHose, false);
    EXPECT_EQ(p.charPen->mode, 4);
    // The start and end options land in the pen's minimum and maximum fields, here 0.5 and 1.5.
    EXPECT_EQ(p.charPen->minScale, 0.5f);
    EXPECT_EQ(p.charPen->maxScale, 1.5f);
    EXPECT_EQ(p.charPen->countSpan, 77);
    EXPECT_EQ(p.charPen->minOpacity, 0x4000);
    EXPECT_EQ(p.charPen->maxOpacity, 0xFFFF);
    // The smudge finger's mix colour is the pen's colour source.
    p.options.smudgeMix = 1;
    p.SelectTool(P::ToolSmudge, false);
    EXPECT_EQ(p.penGesture.smudgeSource, p.SmudgeMixColor());
    // Without this line two null pointers would satisfy the comparison above.
    EXPECT_NE(p.penGesture.smudgeSource, nullptr);
    p.SelectTool(P::ToolBrush, false);
    // The brush shares penGesture with the smudge tool, so the colour source has to be taken out
    // again or it would stay set for brush strokes.
    EXPECT_EQ(p.penGesture.smudgeSource, nullptr);
}

// The panel reaches the hose both as charPen and as the current command. Changing tools must not
// delete it, and destroying the panel must free it through only one of the two.
TEST_F(PanelTest, TheCharPenIsReusedAndDeletedOnce)
{
    P& p = *panel;
    p.SelectTool(P::ToolImageHose, false);
    Pinsel::Cmd* hose = p.CurrentCommand();
    ASSERT_EQ(hose, p.charPen);
    p.SelectTool(P::ToolBrush, false);
    p.SelectTool(P::ToolImageHose, false);
    EXPECT_EQ(p.CurrentCommand(), hose);
    EXPECT_EQ(engine->tool, hose);
    // Destroyed with the hose current: deleted once (ASan sees a second).
    panel.reset();
    // The engine outlives the panel here and holds a plain pointer to the command, so the panel
    // has to clear that pointer before the command is gone.
    EXPECT_EQ(engine->tool, nullptr);
}

TEST_F(PanelTest, NotifyTellsTheBoxesFirstAndOnlyWithNotify)
{
    P& p = *panel;
    // Drops anything logged while the panel was built and bound, so the comparison sees the next
    // call alone.
    events.log.clear();
    p.SelectTool(P::ToolEraser, true);
    // 1127 is the eraser's number. Told compares entry by entry, so the pen box being told first
    // would fail as well.
    EXPECT_EQ(events.log, (Told{{'t', 1127}, {'p', 1127}}));
    events.log.clear();
    p.SelectTool(P::ToolBrush, false);
    EXPECT_TRUE(events.log.empty());
    // A path tool tells the views, not the boxes, without notify.
    p.SelectTool(P::ToolPathPen, false);
    EXPECT_EQ(p.pathMode, 1);
    // The number sent to the views is the new path mode, not the tool.
    EXPECT_EQ(events.log, (Told{{'v', 1}}));
}

TEST_F(PanelTest, PathModeChangesTellEveryViewOnceAndTheLoupeKeepsIt)
{
    P& p = *panel;
    // Written straight into the field, so no view is told and the log stays empty for the loupe's
    // check.
    p.pathMode = 1;   // as a path tool leaves it
    events.log.clear();
    p.SelectTool(P::ToolLoupe, false);
    EXPECT_EQ(p.pathMode, 1);
    EXPECT_TRUE(events.log.empty());
    // Leaving the path mode, from 1 to 0, is told once. The eraser chosen next finds the mode
    // already 0, and since nothing changes, nothing is sent.
    p.SelectTool(P::ToolBrush, false);
    EXPECT_EQ(p.pathMode, 0);
    EXPECT_EQ(events.log, (Told{{'v', 0}}));
    events.log.clear();
    p.SelectTool(P::ToolEraser, false);
    EXPECT_TRUE(events.log.empty());
}

// Pins the state of a panel before any choice: black on white, a plain colour as the paint source,
// and the composes pointing at the panel's own colour nodes rather than at copies.
TEST_F(PanelTest, ConstructionDefaults)
{
    P& p = *panel;
    const QV::Color16 d = p.DrawColor(), b = p.BackColor();
    EXPECT_EQ(d.r, 0);
    EXPECT_EQ(d.g, 0);
    EXPECT_EQ(d.b, 0);
    EXPECT_EQ(b.r, 0xFFFF);
    EXPECT_EQ(b.b, 0xFFFF);
    EXPECT_EQ(p.paintSourceKind, 0);
    EXPECT_EQ(p.paintCompose.source, p.DrawColorNode());
    EXPECT_EQ(p.airbrushCompose.source, p.DrawColorNode());
    EXPECT_EQ(p.stampCompose.source, p.DrawColorNode());
    EXPECT_EQ(p.backgroundCompose.source, p.BackColorNode());
    EXPECT_EQ(p.eraseCompose.sourceOverride, p.BackColorNode());
    EXPECT_EQ(p.clearingCompose.sourceOverride, p.BackColorNode());
    EXPECT_EQ(p.paintCompose.blendMode, 1);
    EXPECT_EQ(p.hoseImage, nullptr);
    EXPECT_EQ(p.airbrushPen.opacity, 0x8000);
    EXPECT_EQ(p.smudgePen.opacity, 0xF800);
    EXPECT_EQ(p.brushPen.pressureOpacity, 1);
    EXPECT_EQ(p.options.brushStep, 25);
    EXPECT_EQ(p.options.eraserMode, 1);
    EXPECT_EQ(p.options.mosaicDivisor, 4);
    EXPECT_EQ(p.options.illuminationBrightness, 20);
    EXPECT_EQ(p.options.hoseDivisions, 100);
    EXPECT_NE(p.Gradient(), nullptr);
    EXPECT_NE(p.ToneGradient(), nullptr);
    EXPECT_EQ(p.ToneGradient()->shape, QV::FBitmapGrad::ShapeLinear);
    // A panel can also be built with neither a listener nor an engine. It then has no command, and
    // its input mode is 0.
    P fresh;
    EXPECT_EQ(fresh.CurrentCommand(), nullptr);
    EXPECT_EQ(fresh.inputMode, 0);
}

// Each of the three planes holds 64 by 64 samples, row after row, and all three carry the same
// pattern.
TEST(CmdPanelCheckPattern, AllPixelsOfThePlanesFollowTheCellRule)
{
    P p;
    for (int plane = 0; plane < 3; ++plane) {
        ASSERT_EQ(p.checkPattern[plane].size(), 4096u);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int cx = x / 8, cy = y / 8;
                // Odd rows are 0xFFFF throughout. On even rows the 8 pixel cells alternate: (8, 0)
                // lies in cell 1, 0 with an odd sum and gives 0xFFFF, while (8, 8) lies in cell 1,
                // 1 with an even sum and gives 0xCC00.
                const uint16_t want = (y % 8) % 2 == 1 ? 0xFFFF : (cx + cy) % 2 == 0 ? 0xCC00 : 0xFFFF;
                ASSERT_EQ(p.checkPattern[plane][size_t(y) * 64 + x], want) << plane << " " << x << " " << y;
            }
    }
    EXPECT_EQ(P::CheckPatternValue(0, 0), 0xCC00);
    // This pair also fixes the order of the arguments: x 0, y 1 is an odd row and gives 0xFFFF,
    // while the swapped point would give 0xCC00.
    EXPECT_EQ(P::CheckPatternValue(0, 1), 0xFFFF);
    EXPECT_EQ(P::CheckPatternValue(8, 0), 0xFFFF);
    EXPECT_EQ(P::CheckPatternValue(8, 8), 0xCC00);
}

// A new colour always moves the airbrush and stamp to the draw colour's node. The paint compose
// follows too, except on tab 3 while a gradient is its source and on tab 4 while a texture is,
// where it keeps that source.
TEST_F(PanelTest, SetColorRepointsByTabAndSource)
{
    P& p = *panel;
    struct Case {
        int tab;
        int kind;   // 0 colour, 1 gradient, 2 texture
        bool paintFollows;
    } cases[] = {
        {0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true},
        {0, 1, true}, {2, 2, true}, {3, 1, false}, {4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab * 10 + c.kind);
        // Brings the paint source back to a plain colour. The tab is 0 at this point, as the end
        // of each pass resets it, so the case before has no influence.
        p.SetColor(QV::Color16{1, 2, 3, 0xFFFF});
        if (c.kind == 1)
            p.SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{0xFFFF, 0, 0, 0xFFFF}, 2);
        if (c.kind == 2)
            p.SetTexture(nullptr);
        // Read after the gradient or texture has been set, because this is the node that must
        // still be the source when the paint does not follow.
        QV::FBitmap* before = p.paintCompose.source;
        events.tab = c.tab;
        events.log.clear();
        p.SetColor(QV::Color16{0x1000, 0x2000, 0x3000, 0x4000});
        EXPECT_EQ(events.log, (Told{{'c', 0}}));
        // Asked for again after the call, since the composes must point at whatever node the panel
        // holds now, not at the one it held earlier.
        QV::FBitmap* now = p.DrawColorNode();
        EXPECT_EQ(p.airbrushCompose.source, now);
        EXPECT_EQ(p.stampCompose.source, now);
        if (c.paintFollows) {
            EXPECT_EQ(p.paintCompose.source, now);
            EXPECT_EQ(p.paintSourceKind, 0);
        } else {
            EXPECT_EQ(p.paintCompose.source, before);
            EXPECT_EQ(p.paintSourceKind, c.kind);
        }
        const QV::Color16 d = p.DrawColor();
        EXPECT_EQ(d.r, 0x1000);
        EXPECT_EQ(d.b, 0x3000);
        // The colour went in with an alpha of 0x4000 and comes back opaque: the draw colour does
        // not keep the alpha it is given.
        EXPECT_EQ(d.a, 0xFFFF);
        events.tab = 0;
    }
}

// Option 1 takes the draw colour and 2 the background colour. The values 0 and 3 stand for no mix
// colour and give a null node.
TEST_F(PanelTest, SmudgeMixFollowsTheColours)
{
    P& p = *panel;
    for (int mix : {0, 1, 2, 3}) {
        p.options.smudgeMix = mix;
        p.SelectTool(P::ToolSmudge, false);
        p.SetColor(QV::Color16{0x1111, 0x2222, 0x3333, 0x4444});
        p.SetBackColor(QV::Color16{0x5555, 0x6666, 0x7777, 0x8888});
        // A static_cast leaves a null pointer null, so the check for null still works on the
        // result.
        QV::FBitmapSimpleColor* m = static_cast<QV::FBitmapSimpleColor*>(p.SmudgeMixColor());
        if (mix != 1 && mix != 2) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        // The first component is enough to tell the two colours apart: 0x1111 comes from the draw
        // colour and 0x5555 from the background.
        EXPECT_EQ(*m->values.at(0), mix == 1 ? 0x1111 : 0x5555);
    }
}

// Three composes refer to the background node, two of them through sourceOverride. One that was
// passed over would keep pointing at the former node.
TEST_F(PanelTest, BackColorRepointsTheBackgroundComposes)
{
    P& p = *panel;
    p.SetBackColor(QV::Color16{1, 2, 3, 4});
    QV::FBitmap* now = p.BackColorNode();
    EXPECT_EQ(p.backgroundCompose.source, now);
    EXPECT_EQ(p.eraseCompose.sourceOverride, now);
    EXPECT_EQ(p.clearingCompose.sourceOverride, now);
    EXPECT_EQ(p.BackColor().g, 2);
}

TEST_F(PanelTest, SourcesAndPattern)
{
    P& p = *panel;
    p.SetTexture(nullptr);
    EXPECT_EQ(p.paintSourceKind, 2);
    EXPECT_EQ(p.paintCompose.source, p.Texture());
    // Without a bitmap the texture node still exists and still becomes the paint source, but it
    // has no first channel to read.
    EXPECT_EQ(p.Texture()->channel(0), nullptr);
    p.SetPatternSource(2);
    EXPECT_EQ(p.paintCompose.secondCoverage, p.ToneTexture());
    p.SetPatternSource(1);
    EXPECT_EQ(p.paintCompose.secondCoverage, p.ToneGradient());
    p.SetPatternSource(0);
    EXPECT_EQ(p.paintCompose.secondCoverage, nullptr);
    // A number beyond the known ones is not refused: 7 gives the tone texture, just as 2 does.
    p.SetPatternSource(7);
    EXPECT_EQ(p.paintCompose.secondCoverage, p.ToneTexture());
    // The test never deletes this gradient; from the next call on, freeing it is left to the
    // panel.
    auto* g = new QV::FBitmapGrad(0, 0, 0);
    p.SetGradientBitmap(g);
    EXPECT_EQ(p.Gradient(), g);
    EXPECT_EQ(p.paintCompose.source, g);
    EXPECT_EQ(p.paintSourceKind, 1);
    p.SetGradientBitmap(nullptr);
    EXPECT_EQ(p.Gradient(), nullptr);
    // The gradient was just removed, so the ramp has to work without one in place and make the
    // gradient the paint source again.
    p.SetGradientRamp(QV::Color16{0, 0, 0, 0xFFFF}, QV::Color16{1, 1, 1, 0xFFFF}, 2);
    EXPECT_EQ(p.paintSourceKind, 1);
}

// Makes allocations fail inside the colour and tool changes and then checks the pointers. A
// compose left on a replaced node would differ from the node the panel holds.
TEST_F(PanelTest, ColourOperationsSurviveAFailedAllocation)
{
    P& p = *panel;
    p.SelectTool(P::ToolSmudge, false);
    p.options.smudgeMix = 1;
    for (long n = 0; n < 40; ++n) {
        bool thrown = false;
        {
            // The inner block ends the failing before the checks run, so the expectations
            // themselves can allocate.
            QV::testing::FailingAllocator fail(n);
            try {
                // The same n sets the point of failure and picks the operation: 0, 3, 6 and so on
                // go to SetColor, 1, 4, 7 to SetBackColor and the rest to the smudge tool. Each
                // operation therefore meets a different third of the failure points.
                switch (n % 3) {
                case 0: p.SetColor(QV::Color16{uint16_t(n), 0, 0, 0xFFFF}); break;
                case 1: p.SetBackColor(QV::Color16{uint16_t(n), 0, 0, 0xFFFF}); break;
                default: p.SelectTool(P::ToolSmudge, false); break;
                }
            } catch (const QV::OutOfMemory&) {
                thrown = true;
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
        }
        (void)thrown;
        // Every compose still points at a live node.
        EXPECT_EQ(p.paintCompose.source, p.DrawColorNode());
        EXPECT_EQ(p.airbrushCompose.source, p.DrawColorNode());
        EXPECT_EQ(p.backgroundCompose.source, p.BackColorNode());
        EXPECT_EQ(p.eraseCompose.sourceOverride, p.BackColorNode());
    }
    // After all the failed rounds an ordinary change still has to go through.
    p.SetColor(QV::Color16{5, 6, 7, 0xFFFF});
    EXPECT_EQ(p.DrawColor().g, 6);
}

// A path tool's command wraps a second one that works on the path. The test checks the class of
// both, the modes inside the path command, and that the drafter is given that same inner object.
TEST_F(PanelTest, PathToolsBuildANewPathCommandAndSetThePathMode)
{
    P& p = *panel;
    struct Case {
        int tool;
        // Exact types are compared because a dynamic_cast would not tell the commands apart: a
        // CmdEditObject also passes as a CmdEdit, which the objectMode check below relies on.
        const std::type_info& wrapper;
        const std::type_info& command;
        int objectMode, handleMode, cutMode;   // -1: not that class
    } cases[] = {
        {P::ToolCutter, typeid(Pinsel::CmdPathBezCut), typeid(QV::FStroke::CmdBezCut), -1, -1, 1},
        {P::ToolPathDirect, typeid(Pinsel::CmdPathEdit), typeid(QV::FStroke::CmdEdit), 0, 0, -1},
        {P::ToolPathObject, typeid(Pinsel::CmdPathEditObject), typeid(QV::FStroke::CmdEditObject), 1, 0, -1},
        {P::ToolPathRect, typeid(Pinsel::CmdPathRect), typeid(QV::FStroke::CmdRect), -1, -1, -1},
        {P::ToolPathOval, typeid(Pinsel::CmdPathOval), typeid(QV::FStroke::CmdOval), -1, -1, -1},
        {P::ToolPathPen, typeid(Pinsel::CmdPathBezIn), typeid(QV::FStroke::CmdBezIn), -1, -1, -1},
        {P::ToolPathAdd, typeid(Pinsel::CmdPathPtIns), typeid(QV::FStroke::CmdPtIns), -1, -1, 0},
        {P::ToolPathDelete, typeid(Pinsel::CmdPathPtDel), typeid(QV::FStroke::CmdPtDel), -1, -1, -1},
        {P::ToolPathConvert, typeid(Pinsel::CmdPathEditHandle), typeid(QV::FStroke::CmdEditHandle), 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Going back to the brush sets the path mode to 0, so each case sees one change to 1 and
        // one message for it.
        p.SelectTool(P::ToolBrush, false);
        EXPECT_EQ(p.pathMode, 0);
        events.log.clear();
        p.SelectTool(c.tool, false);
        EXPECT_EQ(p.pathMode, 1);
        EXPECT_EQ(events.log, (Told{{'v', 1}}));
        EXPECT_EQ(p.inputMode, P::InputEngine);
        Pinsel::Cmd* cmd = p.CurrentCommand();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(engine->tool, cmd);
        EXPECT_EQ(typeid(*cmd), c.wrapper);
        QV::FStroke::Cmd* path = cmd->pathObject();
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(typeid(*path), c.command);
        EXPECT_EQ(engine->drafter->command, path);
        if (c.objectMode >= 0) {
            auto* e = dynamic_cast<QV::FStroke::CmdEdit*>(path);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->objectMode, c.objectMode);
            EXPECT_EQ(e->handleMode, c.handleMode);
        }
        if (c.cutMode >= 0) {
            auto* i = dynamic_cast<QV::FStroke::CmdPtIns*>(path);
            ASSERT_NE(i, nullptr);
            EXPECT_EQ(i->cutMode, c.cutMode);
        }
        // Chosen again: a new command, without the old one's state.
        path->busy = 7;
        // The command that path belongs to is replaced here, so path must not be used after this
        // line.
        p.SelectTool(c.tool, false);
        ASSERT_NE(p.CurrentCommand(), nullptr);
        // The field is compared and not the address, because a new command may be placed where the
        // old one was freed.
        EXPECT_EQ(p.CurrentCommand()->pathObject()->busy, 0);
        EXPECT_EQ(p.pathMode, 1);
    }
    p.SelectTool(P::ToolBrush, false);
    EXPECT_EQ(p.pathMode, 0);
    // Leaving the path tools has to clear the drafter's pointer too, or it would still refer to
    // the command that was replaced.
    EXPECT_EQ(engine->drafter->command, nullptr);
}

// Covers commands of different kinds, ToolPan, which leaves none, and 0, which is no tool number.
// The panel has no listener, so choosing with notify must also work when nobody is there to be
// told.
TEST(CmdPanelLifetime, DestroyedWithEachToolCurrent)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(16, 16, false, 8));
    const int tools[] = {P::ToolBrush, P::ToolLoupe, P::ToolText, P::ToolSmudge, P::ToolEraser, P::ToolPan,
                         P::ToolPathPen, P::ToolPathDirect, 0};
    for (int t : tools) {
        // The engine is declared before the panel and is still alive after the reset, so its tool
        // pointer can be read afterwards.
        Engine engine((*(*root)[0])[0]);
        auto panel = std::make_unique<P>();
        panel->BindEngine(&engine);
        panel->SelectTool(t, true);
        panel.reset();
        EXPECT_EQ(engine.tool, nullptr) << t;
    }
}

TEST(CmdPanelLifetime, ConstructionUnderFailingAllocations)
{
    // Allocations of the construction fail one at a time, a sample through
    // all of them: the error passes on (or the pen keeps its first stamp,
    // as its builder does) and nothing leaks (the sanitizer sees that).
    for (long n = 0;; n += 11) {
        // Stops the loop if the failure were to fire for every n; normally it ends at the break,
        // once n lies beyond the last allocation.
        ASSERT_LT(n, 20000);
        bool fired;
        {
            QV::testing::FailingAllocator fail(n);
            try {
                P p;
                EXPECT_NE(p.DrawColorNode(), nullptr);
                EXPECT_NE(p.brushPen.stamp, nullptr);
            } catch (const std::bad_alloc&) {
            }
            // Asked while the guard is still in scope and after the panel is gone. False means
            // that the whole life of the panel took place without reaching allocation n.
            fired = QV::testing::FailingAllocator::fired();
        }
        if (!fired)
            break;
    }
}

// The numbers lie in separate runs, so values on both sides of the gaps are tried: 1108 and 1109,
// 1129 and 1130, 1133 and 1134, 1149 and 1150, and 1956 between two numbers that are out.
TEST(CmdPanelTable, ToolNumbers)
{
    for (int id : {1099, 1109, 1113, 1129, 1134, 1149, 1956})
        EXPECT_TRUE(P::IsToolNumber(id)) << id;
    for (int id : {0, 1098, 1100, 1108, 1130, 1133, 1150, 1955, 1957, -1})
        EXPECT_FALSE(P::IsToolNumber(id)) << id;
}

// Seeds of the pen_params fuzzer from the records the objects save: the
// defaults and the panel's smudge and stamp rows, with a short stroke.
TEST_F(PanelTest, WritePenParamSeeds)
{
    // The files are written only when this variable names a directory; in an ordinary run the test
    // is skipped.
    const char* dir = std::getenv("TV_WRITE_PEN_SEEDS");
    if (!dir)
        GTEST_SKIP();
    // Saves an object's parameters into a buffer of fixed size. It starts out zeroed, so bytes the
    // object does not write are 0 and the seed is the same on every run.
    auto record = [](QV::Pinsel::Obj& obj, size_t n) {
        std::vector<uint8_t> bytes(n, 0);
        QV::MemArc out(bytes.data(), static_cast<int32_t>(n));
        obj.saveParam(out);
        return bytes;
    };
    // The order of the parts is the seed's format: the gesture's record, one byte, the pen's
    // record, four floats in the machine's byte order, then the stroke bytes. Both records have
    // fixed sizes, so the later parts start at fixed places.
    auto write = [&](const char* name, QV::Pinsel::UIPen& gesture, QV::Pinsel::Obj& pen) {
        std::vector<uint8_t> seed = record(gesture, Pinsel::UIPen::kParamSize);
        seed.push_back(0);   // the drag gesture's byte
        const std::vector<uint8_t> penBytes = record(pen, Pinsel::FormPen::kParamSize);
        seed.insert(seed.end(), penBytes.begin(), penBytes.end());
        const float stamp[4] = {6.0f, 100.0f, 1.0f, 0.0f};
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(stamp);
        seed.insert(seed.end(), raw, raw + sizeof stamp);
        const uint8_t events[] = {20, 28, 40, 24, 28, 200, 28, 28, 255, 32, 28, 120, 36, 30, 255,
                                  40, 30, 60, 44, 32, 40, 44, 10, 10, 40, 40, 12, 30};
        seed.insert(seed.end(), events, events + sizeof events);
        const std::string path = std::string(dir) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // Inside the lambda a fatal failure returns only from the lambda, so the test goes on and
        // tries the remaining files.
        ASSERT_NE(f, nullptr);
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    };
    P& p = *panel;
    QV::Pinsel::UIPen smudging, cloning;
    smudging.block.smudge = 1;
    cloning.block.clone = 1;
    CWFormPen pen(16.0f, 25);
    write("default_smudge", smudging, pen);
    write("default_clone", cloning, pen);
    p.SelectTool(P::ToolSmudge, true);
    // Makes sure the row really set the flag; otherwise the seed would be written without the
    // smudge setting it is named for.
    ASSERT_EQ(p.penGesture.block.smudge, 1);
    write("panel_smudge", p.penGesture, p.smudgePen);
    // The stamp rewrites the shared penGesture, so the smudge seed has to be written before this
    // tool is chosen.
    p.SelectTool(P::ToolStamp, true);
    ASSERT_EQ(p.penGesture.block.clone, 1);
    write("panel_stamp", p.penGesture, p.brushPen);
}

} // namespace cmd_panel_tools_test
