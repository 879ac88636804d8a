// Allocation failures inside every gesture and aid: nothing leaks, no group
// stays open, no command stays busy, and what was committed undoes to the
// state before the gesture.
#include <functional>

#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/path/tools/CmdRect.h"
#include "engine/geometry/tests/tools/ToolScript.h"
#include "engine/tiles/Err.h"

namespace QV::FStroke::test {
namespace {

// Repeats a gesture or aid with the allocation failing at position 0, then 1, and so on, until a
// run gets through without a failure. A case supplies an optional command, a setup that runs
// before failures are armed, and the gesture itself. Each round starts from a new scene, records
// its state after setup, runs the gesture, undoes what was committed and compares with the record.
// The drafter must also end with no undo group open and no command busy.
struct FaultCase {
    const char* name;
    std::function<Cmd*()> make;
    std::function<void(Scene&, Built&)> setup;
    std::function<void(Scene&)> gesture;
};

// Point of the cubic at parameter 1/2, with weights 1, 3, 3, 1 over 8, so that a click there hits
// the curve. Points (0, 0), (3, -4), (7, -4), (10, 0) give (5, -3).
P midOf(UnitBez* u)
{
    const P& a = u->pts[0]->basePos;
    const P& b = u->pts[1]->basePos;
    const P& c = u->pts[2]->basePos;
    const P& d = u->pts[3]->basePos;
    return P((a.x + 3 * b.x + 3 * c.x + d.x) / 8, (a.y + 3 * b.y + 3 * c.y + d.y) / 8);
}

class PathToolFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PathToolFaults, AFailureAtEveryAllocationLeavesAConsistentState)
{
    const FaultCase& k = GetParam();
    for (long n = 0;; ++n) {
        // Stops a gesture that keeps reaching the failing allocation, which would otherwise loop
        // without end.
        ASSERT_LT(n, 5000) << "the gesture never ran through";
        SCOPED_TRACE(n);
        Scene s;
        // The aid cases have a null make and run without a command.
        std::unique_ptr<Cmd> cmd(k.make ? k.make() : nullptr);
        if (cmd)
            s.use(*cmd);
        Built c = addContour(s.basis, 3, false, 0, 0);
        k.setup(s, c);
        // Recorded after setup, so the selection or half-drawn contour made there belongs to the
        // state that undo has to return to.
        const std::vector<uint8_t> before = s.rec();
        // One Ids object serves both dumps, so elements are numbered alike and the two texts can
        // be compared.
        Ids ids;
        const std::string beforeDump = dump(s.basis, ids);
        bool fired = false;
        // Arms the failure for the gesture alone. The result tells whether allocation n was
        // reached; the handler drops the error because the state afterwards is what counts.
        fired = testing::FailingAllocator::runFailingAt(
            n,
            [&] {
                k.gesture(s);
            },
            [](const Err&) {});
        // A release that never came.
        if (cmd && cmd->busy)
            cmd->deactivate(s.drafter);
        EXPECT_EQ(s.drafter.undoDepth, 0);
        EXPECT_EQ(s.drafter.openUndo, nullptr);
        if (cmd) {
            EXPECT_FALSE(cmd->busy);
        }
        // Undoes from the newest step to the oldest, since later steps build on earlier ones. The
        // decrement inside the condition keeps the unsigned index from wrapping when the list is
        // empty.
        for (size_t i = s.drafter.committed.size(); i-- > 0;)
            s.drafter.committed[i]->apply(true);
        EXPECT_EQ(s.rec(), before);
        EXPECT_EQ(dump(s.basis, ids), beforeDump);
        // The command is declared after the scene and so destroyed before it; clearing the pointer
        // keeps the drafter from holding a dead command.
        s.drafter.command = nullptr;
        // Tested last, so the round without a failure goes through the same checks before the loop
        // ends.
        if (!fired)
            return;
    }
}

void selectFirstUnit(Scene& s, Built& c) { delete s.basis.activate(c.units[0], false, true); }
void nothing(Scene&, Built&) {}

INSTANTIATE_TEST_SUITE_P(
    Gestures, PathToolFaults,
    ::testing::Values(
        FaultCase{"move", [] { return new CmdEdit; }, selectFirstUnit,
                  [](Scene& s) {
                      // Presses on the first anchor of the selected unit and drags it by (5, 5).
                      s.press(0, 0);
                      s.move(5, 5);
                      s.release(5, 5);
                  }},
        FaultCase{"handle", [] { return new CmdEdit; },
                  [](Scene& s, Built& c) { delete s.basis.activate(c.anchors[1], false, true); },
                  [](Scene& s) {
                      // (13, -4) is the handle on the far side of the selected anchor at (10, 0).
                      s.press(13, -4);
                      s.move(20, 8);
                      s.release(20, 8);
                  }},
        FaultCase{"band", [] { return new CmdEditObject; }, nothing,
                  [](Scene& s) {
                      // Starts off the contour and spans a box that takes in the anchors at (0, 0)
                      // and (10, 0).
                      s.press(-5, -10);
                      s.move(15, 5);
                      s.release(15, 5);
                  }},
        FaultCase{"insert", [] { return new CmdPtIns; }, nothing,
                  [](Scene& s) {
                      const P m = midOf(static_cast<UnitBez*>(s.basis.active.count() ? s.basis.active[0]
                                                                                      : s.basis.firstElement()));
                      s.click(m.x, m.y);
                  }},
        FaultCase{"cut", [] { return new CmdBezCut; }, nothing,
                  [](Scene& s) {
                      const P m = midOf(static_cast<UnitBez*>(s.basis.firstElement()));
                      s.click(m.x, m.y);
                  }},
        FaultCase{"delete", [] { return new CmdPtDel; }, nothing, [](Scene& s) { s.click(10, 0); }},
        FaultCase{"pen_new", [] { return new CmdBezIn; }, nothing, [](Scene& s) { s.drag(50, 50, 60, 70); }},
        FaultCase{"pen_unit", [] { return new CmdBezIn; },
                  [](Scene& s, Built&) {
                      s.drag(50, 50, 60, 70);
                      // Forgets the steps made in setup. The undo loop would otherwise run past
                      // the recorded state and take back the first pen drag as well.
                      s.drafter.committed.clear();
                  },
                  [](Scene& s) { s.drag(90, 50, 100, 40); }},
        FaultCase{"pen_join", [] { return new CmdBezIn; },
                  [](Scene& s, Built&) {
                      // Draws an open contour first, so that the gesture at (30, 0), the end
                      // anchor of the contour already there, has something to join.
                      s.drag(50, 50, 60, 70);
                      s.drag(90, 50, 100, 40);
                      s.drafter.committed.clear();
                  },
                  [](Scene& s) { s.drag(30, 0, 40, 10); }},
        FaultCase{"rect", [] { return new CmdRect; }, nothing, [](Scene& s) { s.drag(50, 50, 80, 90); }},
        FaultCase{"oval", [] { return new CmdOval; }, nothing, [](Scene& s) { s.drag(50, 50, 80, 90); }},
        FaultCase{"paste", nullptr,
                  [](Scene& s, Built& c) {
                      selectFirstUnit(s, c);
                      // Fills the clipboard during setup, so the failures hit the paste and not
                      // the copy before it.
                      s.drafter.editCopy();
                  },
                  [](Scene& s) { s.drafter.startAid(new AidEditPaste); }},
        FaultCase{"dup", nullptr, selectFirstUnit, [](Scene& s) { s.drafter.startAid(new AidEditDup); }},
        FaultCase{"copy", nullptr, selectFirstUnit, [](Scene& s) { s.drafter.startAid(new AidEditCopy); }},
        FaultCase{"cut_aid", nullptr, selectFirstUnit, [](Scene& s) { s.drafter.startAid(new AidEditCut); }},
        FaultCase{"clear", nullptr,
                  [](Scene& s, Built& c) {
                      // Anchor 1 takes units 0 and 1 with it and unit 2 is selected itself, so the
                      // aid has to remove the whole contour through both kinds of selection.
                      delete s.basis.activate(c.anchors[1], false, false);
                      delete s.basis.activate(c.units[2], false, false);
                  },
                  [](Scene& s) { s.drafter.startAid(new AidEditClear); }},
        FaultCase{"select_all", nullptr, nothing, [](Scene& s) { s.drafter.startAid(new AidEditSelectAll); }},
        FaultCase{"select_none", nullptr, selectFirstUnit,
                  [](Scene& s) { s.drafter.startAid(new AidEditSelectOff); }},
        FaultCase{"arrow", nullptr, selectFirstUnit,
                  [](Scene& s) { s.drafter.startAid(new AidMove(nullptr, P(1, 0))); }},
        FaultCase{"rotate", nullptr, selectFirstUnit, [](Scene& s) { s.drafter.startAid(new AidModifyRot(0.5f)); }},
        FaultCase{"flip", nullptr, selectFirstUnit,
                  [](Scene& s) { s.drafter.startAid(new AidModifyRev(true, false)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace QV::FStroke::test
