// The drafter: event forwarding, undo grouping, aids, snapping and feedback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Aid.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/View.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/tiles/Err.h"

namespace QV::FStroke {
namespace {

using test::P;

// Coordinates are cut to whole numbers, so the tests that compare logs use whole coordinates.
std::string at(const char* what, const TmpPoint<float>& p)
{
    std::string s(what);
    s += "(";
    s += std::to_string(static_cast<int>(p.x));
    s += ",";
    s += std::to_string(static_cast<int>(p.y));
    s += ")";
    return s;
}

// Writes each event it receives into the caller's vector, so a test can compare the whole order of
// calls at once. Moves and keys also record the drafter's modifiers as they stand during the call.
// The vector is held by reference and must outlive the command.
class LogCmd : public Cmd {
public:
    explicit LogCmd(std::vector<std::string>& log) : log_(log) {}
    void onLeftDown(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("down", p)); }
    void onLeftUp(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("up", p)); }
    void onDoubleClick(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("double", p)); }
    void onMove(void*, Drafter& d, const TmpPoint<float>& p) override
    {
        log_.push_back(at("move", p) + "m" + std::to_string(d.modifiers));
    }
    void onRightDown(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("rdown", p)); }
    void onRightUp(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("rup", p)); }
    void onSpareEvent(void*, Drafter&, const TmpPoint<float>& p) override { log_.push_back(at("spare", p)); }
    void onTimer(void*, Drafter&) override { log_.push_back("timer"); }
    void onIdle(void*, Drafter&) override { log_.push_back("idle"); }
    void onKeyDown(void*, Drafter& d, int key, int flags) override
    {
        log_.push_back("keydown" + std::to_string(key) + "/" + std::to_string(flags) + "m" +
                       std::to_string(d.modifiers));
    }
    void onKeyUp(void*, Drafter& d, int key) override
    {
        log_.push_back("keyup" + std::to_string(key) + "m" + std::to_string(d.modifiers));
    }
    void onAidStart(Drafter&) override { log_.push_back("aidstart"); }

private:
    std::vector<std::string>& log_;
};

// Logs its run, its end and its deletion, which makes the drafter's handling of an aid's lifetime
// visible. With finishes set it reports itself finished at the end of run; with fails set it
// throws before that. The destructor writes to the log too, so the vector must outlive the aid.
class LogAid : public Aid {
public:
    LogAid(std::vector<std::string>& log, std::string name, bool finishes, bool fails = false)
        : log_(log), name_(std::move(name)), finishes_(finishes), fails_(fails)
    {
    }
    ~LogAid() override { log_.push_back(name_ + " deleted"); }
    void run(Drafter&) override
    {
        log_.push_back(name_ + " run");
        if (fails_)
            throw Err(ErrNoMemory);
        finished = finishes_;
    }
    void end(Drafter&) override { log_.push_back(name_ + " end"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
    bool finishes_;
    bool fails_;
};

// Keeps each committed list, which it then owns, along with the context it came with, for the
// tests to look at.
class CommitDrafter : public Drafter {
public:
    void commitUndo(void* ctx, UndoAry* list) override
    {
        commits.emplace_back(list);
        contexts.push_back(ctx);
    }
    std::vector<std::unique_ptr<UndoAry>> commits;
    std::vector<void*> contexts;
};

TEST(DrafterTest, ForwardsEveryEventToTheCommand)
{
    std::vector<std::string> log;
    LogCmd cmd(log);
    Drafter d;
    d.command = &cmd;
    d.leftDown(nullptr, P(1, 2));
    d.leftUp(nullptr, P(3, 4));
    d.doubleClick(nullptr, P(5, 6));
    d.pointerMove(nullptr, P(7, 8));
    d.rightDown(nullptr, P(9, 1));
    d.rightUp(nullptr, P(2, 3));
    d.spareEvent(nullptr, P(4, 5));
    d.timer(nullptr);
    d.idle(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"down(1,2)", "up(3,4)", "double(5,6)", "move(7,8)m0", "rdown(9,1)",
                                             "rup(2,3)", "spare(4,5)", "timer", "idle"}));
    // The right button and spare events came after the move but leave lastPoint where the move put
    // it.
    EXPECT_EQ(d.lastPoint, P(7, 8));
}

// With a command set, each key event is followed by a move at the last position, so a command can
// react to a changed modifier without the pointer moving. The modifiers change before the command
// is called: the log shows 3 (shift 1 plus ctrl 2) already in the ctrl key's own entry.
TEST(DrafterTest, ModifiersRepeatTheLastMove)
{
    std::vector<std::string> log;
    LogCmd cmd(log);
    Drafter d;
    d.pointerMove(nullptr, P(4, 4));   // no command: only the position is kept
    d.keyDown(nullptr, Drafter::KeyShift, 0);
    EXPECT_EQ(d.modifiers, Drafter::ShiftHeld);
    EXPECT_TRUE(log.empty());
    d.command = &cmd;
    d.keyDown(nullptr, Drafter::KeyCtrl, 3);
    d.keyUp(nullptr, Drafter::KeyShift);
    // A key that is no modifier here leaves the bits at 2 but still repeats the move.
    d.keyDown(nullptr, 2003, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"keydown2001/3m3", "move(4,4)m3", "keyup2000m2", "move(4,4)m2",
                                             "keydown2003/0m2", "move(4,4)m2"}));
    d.keyUp(nullptr, Drafter::KeyCtrl);
    EXPECT_EQ(d.modifiers, 0);
}

// Groups nest, and only the outermost endUndo commits, as one list. A null record is ignored, so
// the two real ones give a count of 2. The context handed on is that of the latest beginUndo,
// ctx2, not that of the outermost.
TEST(DrafterTest, UndoGroups)
{
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    CommitDrafter d;
    d.basis = &b;
    int ctx1 = 0, ctx2 = 0;
    d.beginUndo(&ctx1);
    d.beginUndo(&ctx2);
    d.pushUndo(b.activate(c.anchors[0], true, true));
    d.pushUndo(nullptr);
    d.endUndo();
    EXPECT_TRUE(d.commits.empty());
    d.pushUndo(b.deactivate(c.anchors[0], true));
    d.endUndo();
    ASSERT_EQ(d.commits.size(), 1u);
    EXPECT_EQ(d.commits[0]->items.count(), 2);
    EXPECT_EQ(d.contexts[0], &ctx2);
    EXPECT_EQ(d.undoDepth, 0);
    EXPECT_EQ(d.openUndo, nullptr);

    // A group that recorded nothing commits nothing.
    d.beginUndo(nullptr);
    d.endUndo();
    d.endUndo();   // an extra close changes nothing
    EXPECT_EQ(d.commits.size(), 1u);
    EXPECT_EQ(d.undoDepth, 0);

    // A failure inside a guarded group still closes it with what it recorded.
    try {
        // Unwinding destroys inner and then outer, so the depth is back at 0 and the commit is
        // made before the handler runs.
        Drafter::UndoGroup outer(d, &ctx1);
        Drafter::UndoGroup inner(d, &ctx1);
        d.pushUndo(b.activate(c.anchors[1], true, true));
        throw Err(ErrNoMemory);
    } catch (const Err&) {
    }
    EXPECT_EQ(d.undoDepth, 0);
    ASSERT_EQ(d.commits.size(), 2u);
    EXPECT_EQ(d.commits[1]->items.count(), 1);

    // The base drafter drops what it is given.
    Drafter plain;
    plain.basis = &b;
    plain.beginUndo(nullptr);
    plain.pushUndo(b.activate(c.anchors[0], true, true));
    // A null element adds no record, so the count stays at 1.
    plain.recordInsert(nullptr, true);
    EXPECT_EQ(plain.openUndo->items.count(), 1);
    plain.endUndo();
}

// The undo record made by recordInsert must be enough by itself to take the element out again.
TEST(DrafterTest, RecordInsertTakesBackTheElement)
{
    Basis b;
    CommitDrafter d;
    d.basis = &b;
    auto* p = new Pt(P(1, 1), &b);
    d.beginUndo(nullptr);
    // What insertElement returns is deleted unused, so the committed list holds only the record
    // from recordInsert.
    delete b.insertElement(p, false, false);
    d.recordInsert(p, true);
    d.endUndo();
    ASSERT_EQ(d.commits.size(), 1u);
    d.commits[0]->apply(false);
    EXPECT_EQ(b.elementCount(), 0);
    d.commits.clear();   // owns the point while it is out
}

// An unfinished aid stays current until the next startAid, while one that finishes in run is ended
// and deleted before startAid returns. The command hears onAidStart before the old aid is ended,
// and also when the new aid is null.
TEST(DrafterTest, AidsRunInOrder)
{
    std::vector<std::string> log;
    LogCmd cmd(log);
    Drafter d;
    d.command = &cmd;
    d.startAid(new LogAid(log, "a", false));
    EXPECT_NE(d.currentAid, nullptr);
    d.startAid(new LogAid(log, "b", true));
    EXPECT_EQ(d.currentAid, nullptr);
    d.startAid(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"aidstart", "a run", "aidstart", "a end", "a deleted", "b run", "b end",
                                             "b deleted", "aidstart"}));
    log.clear();
    // An aid that throws from run is still ended and deleted, and the error then passes on to the
    // caller.
    EXPECT_THROW(d.startAid(new LogAid(log, "c", true, true)), Err);
    EXPECT_EQ(d.currentAid, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"aidstart", "c run", "c end", "c deleted"}));
}

// Each axis snaps by itself to the nearest multiple of its spacing: 14.9 on a grid of 10 goes to
// 10, 15 goes up to 20, and -15.1 goes to -20. A spacing that is zero, negative, NaN or infinite
// leaves its axis as it was.
TEST(DrafterTest, Snapping)
{
    struct Case {
        float gx, gy;
        P in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {10, 10, {14.9f, 15.0f}, {10, 20}},
        {10, 10, {-7, 0}, {-10, 0}},
        {10, 10, {-14.9f, -15.1f}, {-10, -20}},
        {10, 10, {-4.9f, 4.9f}, {0, 0}},
        {4, 10, {5.9f, 5.9f}, {4, 10}},
        {0, 10, {3.3f, 3.3f}, {3.3f, 0}},
        {-2, nan, {3.3f, 7.7f}, {3.3f, 7.7f}},
        {std::numeric_limits<float>::infinity(), 10, {3.3f, 7.7f}, {3.3f, 10}},
    };
    Drafter d;
    for (const Case& c : cases) {
        d.gridX = c.gx;
        d.gridY = c.gy;
        P p = c.in;
        // Snapping is tried switched off first, which must leave p unchanged for the second call.
        d.gridSnap = 0;
        d.snapToGrid(p);
        EXPECT_EQ(p, c.in);
        d.gridSnap = 1;
        d.snapToGrid(p);
        EXPECT_EQ(p.x, c.out.x) << c.in.x;
        EXPECT_EQ(p.y, c.out.y) << c.in.y;
    }
}

// Without an active view the scale is 1, and without a basis or a selection there is no path.
TEST(DrafterTest, ScaleSelectionAndShapes)
{
    Drafter d;
    EXPECT_EQ(d.viewScale(), 1.0);
    EXPECT_FALSE(d.hasPath());
    Basis b;
    test::Built c = test::addContour(b, 1, false, 0, 0);
    View v1(&b), v2(&b);
    b.addView(&v1);
    b.addView(&v2);
    // Adding a view a second time has no effect, so the count stays at 2.
    b.addView(&v1);
    EXPECT_EQ(b.views.count(), 2);
    v1.scale = 4;
    d.activeView = &v1;
    EXPECT_EQ(d.viewScale(), 4.0);
    d.basis = &b;
    EXPECT_FALSE(d.hasPath());
    // Only the selecting matters here, so the returned undo record is deleted at once.
    delete b.activate(c.units[0], false, true);
    EXPECT_TRUE(d.hasPath());   // a selected unit with anchors

    // The flag says whether the shape is handed over. The line on the stack must pass false, while
    // the shapes made with new pass true.
    GStrokeLine line(P(0, 0), P(1, 1));
    d.showShape(&line, false);
    d.showShape(new GStrokeLine(P(2, 2), P(3, 3)), true);
    Array<GStroke*> list;
    list.add(new GStrokeRect(P(0, 0), P(4, 4), 0));
    // Handing over the shapes empties the caller's list, so they are not left with two owners.
    d.showShapes(list, true);
    EXPECT_EQ(list.count(), 0);
    // Both views of the basis get all three shapes, not just the active one.
    for (View* v : {&v1, &v2}) {
        EXPECT_EQ(v->shown.count(), 3);
        EXPECT_EQ(v->queued.count(), 3);
    }
    // Views are reached through the basis, so without one the shape is shown nowhere, although
    // activeView is still set.
    d.basis = nullptr;
    d.showShape(new GStrokeLine(P(2, 2), P(3, 3)), true);
    EXPECT_EQ(v1.shown.count(), 3);
}

} // namespace
} // namespace QV::FStroke
