// The engine's out-of-memory error at every allocation of each Aid and
// edit operation, as its command starts it: afterwards no leak (ASan), no
// open group, no Aid left on the stack, and the records taken back in
// reverse give the first document again.
#include <functional>

#include "../edit/EditFixtures.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tools/aids/AidDoc.h"
#include "engine/tools/aids/AidEdit.h"
#include "engine/tools/aids/AidFloat.h"
#include "engine/tools/aids/AidFactories.h"
#include "engine/tools/aids/AidModifySingle.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/aids/AidTransform.h"
#include "engine/tools/aids/AidTree.h"

namespace QV::tooltest {
namespace {

// Walks an allocation failure through every operation in the table. For each case, everyAllocation
// rebuilds a small document, takes a snapshot, runs the operation with allocation n failing,
// cancels whatever is still going, and compares the state with the snapshot. It then repeats with
// n one higher until a pass finishes without the failure firing.
class AidFaultTest : public EditTest {
protected:
    // The two factories are set on Pinsel itself and not on this engine, so left in place they
    // would reach into later tests. The engine must also let go of the tool here, because the
    // fixture's own members are destroyed before those of its base.
    void TearDown() override
    {
        Pinsel::setMoveAidFactory(nullptr);
        Pinsel::setGradAidFactory(nullptr);
        engine->setTool(nullptr);
        EditTest::TearDown();
    }
    // A small document: a selection, or a float when asked.
    void small(bool withFloat)
    {
        makeDocument(8, true, 90, 70);
        QVGlobal::install(&clip);
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        layer->fill(ChannelValues(Color16{0x8000, 0x4000, 0x2000, 0xFFFF}), false);
        // The float covers x 20 to 49 and y 10 to 29, so its last pixel is (49, 29), the point
        // where dragCornerThenClickInside presses. A change of these numbers must be carried over
        // to the mouse points in the table. The selection's corners are inclusive, which makes it
        // 60 x 40.
        if (withFloat)
            addFloat(20, 10, 30, 20);
        else
            selectRect(10, 10, 69, 49);
        installEngineAidFactories();
        tool = std::make_unique<LogCmd>(&log);
        tool->drag = true;
        engine->setTool(tool.get());
    }
    void everyAllocation(bool withFloat, const std::function<void()>& run)
    {
        // An operation with three allocations takes four passes: n = 0, 1 and 2 each fail, and n =
        // 3 runs through and ends the loop.
        for (long n = 0;; ++n) {
            // ASSERT leaves only this helper, so the test goes on with its next operation.
            ASSERT_LT(n, 20000) << "the operation never ran through";
            // A new document in each pass keeps the leftovers of one failure out of the next. The
            // snapshot follows it, so the fixture's own selection or float belongs to the state
            // that undo must reach.
            small(withFloat);
            const std::string before = snapshot(root.get());
            // Only the operation lies inside the failing section; the allocations of small() and
            // of the snapshot are not counted.
            const bool fired = engine->runFailingAt(n, [&] {
                run();
            });
            SCOPED_TRACE(n);
            // The failure can strike between a press and its release, with an Aid still active.
            // Cancelling comes before the checks, which look at the state after that clean-up.
            engine->cancelAids();
            EXPECT_EQ(engine->activeAid(), nullptr);
            EXPECT_EQ(engine->pendingDepth, 0);
            EXPECT_EQ(engine->pending, nullptr);
            EXPECT_EQ(engine->target, layer);
            expectAllUndone(before);
            // The next small() replaces the LogCmd and so destroys this one; the engine must not
            // hold it by then.
            engine->setTool(nullptr);
            // The exit comes after the checks, so the pass without a failure is also tested for
            // complete undo.
            if (!fired)
                return;
        }
    }

    std::unique_ptr<LogCmd> tool;
};

// Drags the outline's corner handle out, lets the timer run, then clicks
// inside to finish.
void dragCornerThenClickInside(Pinsel& e)
{
    // The last argument is the hot spot, here handle 2.
    e.mouseDown(nullptr, TmpPoint<float>(49, 29), 0xFFFF, false, 2);
    e.mouseMove(nullptr, TmpPoint<float>(60, 35), 0xFFFF, false, 2);
    e.mouseUp(nullptr, TmpPoint<float>(60, 35), 0xFFFF, false, 2);
    e.timer(nullptr);
    // The corner was pulled outwards, so (30, 20) lies inside both the old outline and the new
    // one. Hot spot -1 means that no handle is hit, and the click counts as one on the inside.
    e.mouseDown(nullptr, TmpPoint<float>(30, 20), 0xFFFF, false, -1);
    e.mouseUp(nullptr, TmpPoint<float>(30, 20), 0xFFFF, false, -1);
}

// One row of the table: the document it needs and the operation to run on it.
struct FaultCase {
    const char* name;
    bool withFloat;
    // The nodes come in as arguments because small() rebuilds the document before each pass; a
    // pointer kept from an earlier pass would be stale.
    std::function<void(AidFaultTest&, Pinsel&, FBitmap*, FBitmap*)> run;   // engine, data, layer
};

TEST_F(AidFaultTest, EveryAidAndEditOperation)
{
    using A = Pinsel;
    const FaultCase cases[] = {
        {"copy", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidEditCopy(nullptr, nullptr)); }},
        {"cut", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidEditCut(nullptr, nullptr)); }},
        {"clear floats", true, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidEditClear(nullptr)); }},
        {"copy and paste", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             // Both steps share one run, so the failing allocation moves through the copy first
             // and then on into the paste.
             e.startAid(new A::AidEditCopy(nullptr, nullptr));
             e.startAid(new A::AidEditPaste(nullptr, TmpPoint<float>(30, 30), true, nullptr));
         }},
        {"duplicate", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidEditDup(nullptr)); }},
        {"duplicate floats", true, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidEditDup(nullptr)); }},
        {"select all over a float", true,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionAll(nullptr, 0)); }},
        {"invert", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionRev(nullptr, 0)); }},
        {"grow", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionExtend(nullptr, 0, 3, 0)); }},
        {"border", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionBorder(nullptr, 0, 2, 2)); }},
        {"to float", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionToFloat(nullptr, 0)); }},
        {"skewered float", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionToFloatAsView(nullptr, 0)); }},
        {"tree move", false,
         [](AidFaultTest&, Pinsel& e, FBitmap* d, FBitmap*) {
             e.startAid(new A::AidTreeMoveSingle(nullptr, d, 0, -1, d->parent));
         }},
        {"document turn", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidDocRot90(nullptr, 1)); }},
        {"quarter turn", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidModifyRot90(nullptr, 1)); }},
        {"rotate", true, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidModifyRot(nullptr, 0.4f)); }},
        {"scale", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidModifyScale(nullptr, 1.5f, 0.5f, 0)); }},
        {"nudge", false, [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.keyDown(nullptr, KeyRight, 0); }},
        {"drag", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             // No Aid is started by hand: the press lands inside the selection, and the drag
             // relies on the factories that small() installed.
             e.mouseDown(nullptr, TmpPoint<float>(30, 30), 0xFFFF, false, -1);
             e.mouseMove(nullptr, TmpPoint<float>(40, 35), 0xFFFF, false, -1);
             e.mouseUp(nullptr, TmpPoint<float>(40, 35), 0xFFFF, false, -1);
         }},
        {"resize", true,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             e.startAid(new A::AidResize(nullptr));
             dragCornerThenClickInside(e);
         }},
        {"matte removal", true,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidFloatRemoveMatBlack(nullptr, 2, 3)); }},
        {"similar colours", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionNearColor(nullptr, 0, 2000)); }},
        {"colour range", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             // This is the colour small() fills the layer with, so the range has pixels to match.
             e.startAid(new A::AidSelectionColor(nullptr, 1, 0, ChannelValues(Color16{0x8000, 0x4000, 0x2000, 0xFFFF}), 0x1000));
         }},
        {"brightness range", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionColorBright(nullptr, 0, 0, 0x8000, 2)); }},
        {"grow by neighbours", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) { e.startAid(new A::AidSelectionFlood(nullptr, 0, 500, 1)); }},
        {"free transform", true,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             e.startAid(new A::AidTransform(nullptr));
             dragCornerThenClickInside(e);
         }},
        {"trapezoid", true,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap*) {
             e.startAid(new A::AidTrapezoid(nullptr));
             // Handle 0 sits a quarter of the way along the top edge: 20 + (49 - 20) / 4 = 27.25.
             // The drag pulls it down by 4, and the click at (30, 20) then finishes the Aid.
             e.mouseDown(nullptr, TmpPoint<float>(27.25f, 10), 0xFFFF, false, 0);
             e.mouseMove(nullptr, TmpPoint<float>(27.25f, 14), 0xFFFF, false, 0);
             e.mouseUp(nullptr, TmpPoint<float>(27.25f, 14), 0xFFFF, false, 0);
             e.mouseDown(nullptr, TmpPoint<float>(30, 20), 0xFFFF, false, -1);
             e.mouseUp(nullptr, TmpPoint<float>(30, 20), 0xFFFF, false, -1);
         }},
        {"set float", false,
         [](AidFaultTest&, Pinsel& e, FBitmap*, FBitmap* l) {
             // The bitmap is created inside the run, so its own allocations are made to fail too,
             // and no pass reuses one already handed to an Aid.
             e.startAid(new A::AidSetFloat(nullptr, l, FBitmapRGB::create(8, 8, false, false, 8)));
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda captures by reference and reads data and layer at each call, after small()
        // has set them anew.
        everyAllocation(c.withFloat, [&] { c.run(*this, *engine, data, layer); });
    }
}

} // namespace
} // namespace QV::tooltest
