// The engine's out-of-memory error at every allocation of every press, move
// and release of the lasso, polygon, arc, smudge, clone and image-hose
// strokes: afterwards nothing is captured, busy or recording, the overlay
// rows are empty and the document undoes to its first state.
#include <functional>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/gestures/UIFan.h"
#include "engine/tools/gestures/UIFan2.h"
#include "engine/tools/gestures/UILasso.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/gestures/UIPolygon.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/shapes/FormPen.h"
#include "engine/tools/shapes/FormPolygon.h"
#include "gestures/PaintFixtures.h"

namespace QV::tooltest {
namespace shape_tools_fault_test {

// Replays each stroke script on a fresh document with the n-th allocation failing, for rising n,
// until a run gets through without a failure. A test supplies a setup, which builds the tool after
// the new document exists, and a script of pointer events. The senders stop sending once the
// failure has fired, so the checks see what the failing event left behind. Each pass then undoes
// what was pushed and compares the layer with its pixels from before the script.
class ShapeToolsFaultTest : public PaintDocTest {
protected:
    // Each allocation costs a full replay on a new document of this size, so a larger page
    // lengthens the test considerably.
    static constexpr int kW = 90, kH = 70;

    void fresh()
    {
        capture = freshPaintDoc(16, true, kW, kH);
        paint.source = source.layer;
    }


    // Runs the script with the n-th allocation failing for n = 0, 1, ...
    // until it runs through.
    void everyAllocation(const std::function<Pinsel::Cmd*()>& setup, const std::function<void()>& script)
    {
        for (long n = 0;; ++n) {
            // Ends the loop if failures never stop, for instance when a script allocates without
            // bound.
            ASSERT_LT(n, 40000) << "the script never ran through";
            fresh();
            Pinsel::Cmd* cmd = setup();
            engine->setTool(cmd);
            // Taken after the tool is set, so the comparison at the end covers the script alone.
            const Pixels before = pixelsOf(layer);
            // False means that n lies past the script's last allocation. That complete run goes
            // through the same checks before the loop ends.
            const bool fired = engine->runFailingAt(n, [&] {
                script();
            });
            QVGlobal::install(&host);
            SCOPED_TRACE(n);
            EXPECT_EQ(capture->captured, 0);
            EXPECT_FALSE(cmd->isBusy());
            EXPECT_EQ(engine->pending, nullptr);
            EXPECT_EQ(engine->currentUndo, nullptr);
            EXPECT_EQ(layer->undoRecorder, nullptr);
            // The clone's source cross-hair stays until the next move.
            if (crossHairStays)
                EXPECT_TRUE(rowCount(0) == 0 || rowCount(0) == 2) << rowCount(0);
            else
                EXPECT_EQ(rowCount(0), 0);
            EXPECT_EQ(rowCount(1), 0);
            // A failing stroke may already have committed part of its work; the undo records have
            // to cover precisely that part.
            engine->undoPushed();
            EXPECT_EQ(pixelsOf(layer), before);
            // The command belongs to the test, and the next setup destroys it, so the engine must
            // let go of it first.
            engine->setTool(nullptr);
            if (!fired)
                return;
        }
    }

    // Events after the failure would start the next gesture: the checks
    // look at the state the failing event left.
    static bool stopped() { return testing::FailingAllocator::fired(); }
    void send(void (Pinsel::*event)(void*, const TmpPoint<float>&, uint16_t, bool, int), float x, float y)
    {
        if (!stopped())
            ((*engine).*event)(nullptr, pt(x, y), 0xFFFF, false, -1);
    }
    void down(float x, float y) { send(&Pinsel::mouseDown, x, y); }
    void move(float x, float y) { send(&Pinsel::mouseMove, x, y); }
    void up(float x, float y) { send(&Pinsel::mouseUp, x, y); }
    void dbl(float x, float y) { send(&Pinsel::doubleClick, x, y); }
    void rup() { send(&Pinsel::rightUp, 0, 0); }

    Pinsel::ComposeBitmap paint;
    CaptureEngine* capture = nullptr;
    // Set for clone strokes only. Their cross-hair may leave two entries in overlay row 0, where
    // other tools must leave none.
    bool crossHairStays = false;
};

TEST_F(ShapeToolsFaultTest, LassoAndPolygonWithTheirShapes)
{
    Pinsel::UILasso lasso;
    Pinsel::UIPolygon polygon;
    Pinsel::FormPolygon fill;
    Pinsel::FormFloodLassoClip clip(8192, 2, 1, 0, 2048);
    std::unique_ptr<Pinsel::CmdStd> cmd;
    // 0 fills a lasso, 1 fills a polygon and 2 uses the lasso as a clip.
    for (int which = 0; which < 3; ++which) {
        everyAllocation(
            [&] {
                if (which == 0)
                    cmd = std::make_unique<Pinsel::CmdStd>(&paint, &lasso, &fill);
                else if (which == 1)
                    cmd = std::make_unique<Pinsel::CmdStd>(&paint, &polygon, &fill);
                else
                    cmd = std::make_unique<Pinsel::CmdStd>(&paint, &lasso, &clip);
                // The gestures are shared by all passes, so each starts from idle even if the
                // previous run was cut short.
                lasso.busy = polygon.busy = 0;
                return cmd.get();
            },
            [&] {
                if (which == 1) {
                    down(10, 10);
                    up(10, 10);
                    move(50, 12);
                    down(50, 12);
                    up(50, 12);
                    down(60, 60);
                    up(60, 60);
                    rup();
                    down(40, 60);
                    up(40, 60);
                    // A double click arrives as down, up, double, up, so the press before it at
                    // the same point is handled as an ordinary one first.
                    dbl(40, 60);
                    up(40, 60);
                } else {
                    down(10, 10);
                    move(50, 12);
                    move(60, 60);
                    move(12, 50);
                    up(12, 50);
                }
            });
    }
}

TEST_F(ShapeToolsFaultTest, ArcsQuarterAndChain)
{
    Pinsel::UIFan fan;
    Pinsel::UIFan2 arcs;
    arcs.chain = 1;
    Pinsel::FormPen pen(4.0f, 50);
    std::unique_ptr<Pinsel::CmdStd> cmd;
    for (int which = 0; which < 2; ++which) {
        everyAllocation(
            [&] {
                // The cast gives both branches a common type, as pointers to two different gesture
                // classes have none of their own here.
                cmd = std::make_unique<Pinsel::CmdStd>(&paint, which ? static_cast<Pinsel::UI*>(&arcs) : &fan, &pen);
                fan.busy = arcs.busy = 0;
                // The chain keeps its state between clicks and not just during a press, so
                // clearing busy alone would let a pass begin in the middle of an arc.
                arcs.state = Pinsel::UIFan2::Ready;
                arcs.captured = 0;
                return cmd.get();
            },
            [&] {
                if (which == 0) {
                    down(10, 10);
                    move(60, 40);
                    up(60, 40);
                } else {
                    down(10, 40);
                    up(10, 40);
                    move(40, 40);
                    down(40, 40);
                    move(25, 20);
                    up(25, 20);
                    move(70, 40);
                    down(70, 40);
                    up(60, 60);
                    down(70, 40);
                    up(70, 40);
                    dbl(70, 40);
                    up(70, 40);
                }
            });
    }
}

TEST_F(ShapeToolsFaultTest, SmudgeAndClone)
{
    Pinsel::UIPen pen;
    Pinsel::FormPen brush(4.0f, 25);
    Pinsel::ComposeFilter smudge;
    std::unique_ptr<Pinsel::CmdStd> cmd;
    for (int which = 0; which < 2; ++which) {
        everyAllocation(
            [&] {
                // Comes before the assignments below, so that it cannot overwrite them.
                pen.initParam();
                pen.busy = 0;
                pen.block.spacing = 1.0f;
                (which ? pen.block.clone : pen.block.smudge) = 1;
                crossHairStays = which == 1;
                cmd = std::make_unique<Pinsel::CmdStd>(&smudge, &pen, &brush);
                if (which) {
                    // The layer is a new one in each pass, so the clone's reference has to be set
                    // again here.
                    pen.reference.observe(layer);
                    pen.referenceOffset = pt(5, 5);
                    pen.originSet = 0;
                }
                return cmd.get();
            },
            [&] {
                down(30, 30);
                move(40, 34);
                move(50, 20);
                up(50, 20);
            });
        // Lets go of the layer before the next round of passes replaces the document.
        pen.reference.observe(nullptr);
    }
}

TEST_F(ShapeToolsFaultTest, ImageHosePreparationAndStamps)
{
    std::unique_ptr<Pinsel::CmdCharPen> hose;
    std::unique_ptr<FBitmapRoot> pictures;
    everyAllocation(
        [&] {
            // A new hose for each pass, because the first press prepares it. A hose kept from an
            // earlier pass could already be prepared, and failures during preparation would go
            // untested.
            hose = std::make_unique<Pinsel::CmdCharPen>();
            pictures.reset(newDocumentTree(20, 12, true, 8));
            FBitmap* grey = new FBitmap16Bit(9, 14, 1);
            grey->fill(ChannelValues(ChannelValues::OneValue{}, 0x7000), false);
            (*pictures)[0]->addChild(grey, false);
            hose->setSource(pictures.get());
            // The same seed makes each pass draw the same random numbers, so the n-th allocation
            // falls at the same point of the script and none is skipped as n rises.
            Pinsel::CmdCharPen::random().seed(1);
            return hose.get();
        },
        [&] {
            down(30, 30);   // prepares
            up(30, 30);
            // The first press was spent on preparing, so the stamps need this second stroke.
            down(30, 30);
            move(60, 40);
            move(20, 60);
            up(20, 60);
        });
}

} // namespace shape_tools_fault_test
} // namespace QV::tooltest
