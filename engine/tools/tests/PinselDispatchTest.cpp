// Who sees an event: the active Aid alone, or the tool and then the
// drafter; the press rules for Caps Lock and float drags; nudging.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "ToolFixtures.h"

namespace QV::tooltest {
namespace {

// Sends events through the engine's entries and compares what the stub tool, the path behind the
// drafter and the stub Aids write to one shared log. SetUp installs the tool and the path and then
// empties the log, so a test's expected list holds only its own events. Tests about drags and
// nudges also register a factory for move Aids; the stub factory notes its arguments in a list
// that outlives a single test, and those tests clear it before they count. An active Aid takes
// pointer events alone, so a test that loops over presses depends on each built Aid having
// finished.
class DispatchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        tool = std::make_unique<LogCmd>(&log);
        path = std::make_unique<LogPathCmd>(&log);
        engine->setTool(tool.get());
        // The drafter forwards to a path object; give it one to see the order.
        engine->drafter->command = path.get();
        log.clear();
    }
    void TearDown() override
    {
        // The factory is static on Pinsel and outlives the engine. Left set, it would build an Aid
        // in WithoutTheMoveAidsThePressReachesTheTool, and that result would then depend on the
        // order of the tests.
        Pinsel::setMoveAidFactory(nullptr);
        EngineTest::TearDown();
    }

    // The engine is handed raw pointers to both stubs, so they must live through
    // EngineTest::TearDown. As fixture members they do, because they are destroyed after it.
    std::unique_ptr<LogCmd> tool;
    std::unique_ptr<LogPathCmd> path;
};

struct PointerCase {
    const char* name;
    // The six entries share this signature, so one loop can call them through a member pointer.
    void (Pinsel::*entry)(void*, const TmpPoint<float>&, uint16_t, bool, int);
    Log toolOrder;
    // Empty means that nobody sees the event while an Aid is active: neither the Aid nor the tool
    // and the drafter behind it.
    Log aidOrder;
};

TEST_F(DispatchTest, EachPointerEntryReachesToolThenDrafterOrTheAidAlone)
{
    const PointerCase cases[] = {
        {"down", &Pinsel::mouseDown, {"tool.down", "drafter.down"}, {"aid.down"}},
        {"up", &Pinsel::mouseUp, {"tool.up", "drafter.up"}, {"aid.up"}},
        {"double", &Pinsel::doubleClick, {"tool.double", "drafter.double"}, {}},
        {"rightDown", &Pinsel::rightDown, {"tool.rdown-1", "drafter.rdown"}, {"aid.rdown"}},
        {"rightUp", &Pinsel::rightUp, {"tool.rup", "drafter.rup"}, {}},
        {"move", &Pinsel::mouseMove, {"tool.move", "drafter.move"}, {"aid.move", "aid.afterMove"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        (engine.get()->*c.entry)(nullptr, pt(5.7f, 6.2f), 0xFFFF, false, -1);
        EXPECT_EQ(log, c.toolOrder);
    }
    // One Aid serves all six cases. The lists therefore also show that aid.up does not end it,
    // since rightDown and move still arrive there.
    engine->startAid(new TestAid("aid", &log));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("aid ") + c.name);
        log.clear();
        (engine.get()->*c.entry)(nullptr, pt(5.7f, 6.2f), 0xFFFF, false, -1);
        // The whole log is compared, so a stray call to the tool or the drafter fails the case
        // too.
        EXPECT_EQ(log, c.aidOrder);
    }
}

TEST_F(DispatchTest, ToolsSeeWholePixelPoints)
{
    engine->mouseMove(nullptr, pt(5.7f, -6.2f), 0xFFFF, false, -1);
    // The fraction is cut toward zero, not rounded down: -6.2 becomes -6, where a floor would give
    // -7.
    EXPECT_EQ(tool->lastPoint, pt(5.0f, -6.0f));
}

TEST(PinselRoundPoint, FarAndNonFiniteCoordinatesAreHeldAtTheIntRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        // 2147483520 is 2^31 - 128, the largest float that still fits an int; the next float up is
        // 2^31 itself, which does not. The lower limit -2^31 is exact as a float, so the two ends
        // are not symmetric.
        float in, out;
    } cases[] = {
        {5.7f, 5.0f},           {-5.7f, -5.0f},          {-0.5f, 0.0f},          {2147483520.0f, 2147483520.0f},
        {1e30f, 2147483520.0f}, {inf, 2147483520.0f},    {-1e30f, -2147483648.0f}, {-inf, -2147483648.0f},
        {nan, 0.0f},
    };
    for (const auto& c : cases) {
        TmpPoint<float> out;
        Pinsel::roundPoint(out, pt(c.in, c.in));
        EXPECT_EQ(out, pt(c.out, c.out)) << c.in;
        // Negative zero compares equal to zero, so the check above cannot tell them apart. An
        // input of -0.5 has to give plain 0, without the sign bit.
        EXPECT_EQ(std::signbit(out.x), std::signbit(c.out)) << c.in;
    }
}

TEST_F(DispatchTest, WithoutTargetOrDisplayNobodySeesPointerEvents)
{
    for (int missing = 0; missing < 2; ++missing) {
        FBitmap* t = engine->target;
        FBitmap* d = engine->display;
        (missing == 0 ? engine->target : engine->display) = nullptr;
        log.clear();
        engine->mouseDown(nullptr, pt(1, 1), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, pt(1, 1), 0xFFFF, false, -1);
        EXPECT_TRUE(log.empty()) << missing;
        // Both pointers go back before the next pass, so that each pass lacks just one of them.
        engine->target = t;
        engine->display = d;
    }
}

TEST_F(DispatchTest, KeyIdleAndTimerGoToToolThenDrafter)
{
    engine->keyDown(nullptr, 65, 0);
    engine->keyUp(nullptr, 65, 0);
    engine->idle(nullptr);
    engine->timer(nullptr);
    // Each key event is followed by a move for the drafter alone, which the tool does not see.
    // Idle and timer add no such move.
    const Log want = {"tool.key65", "drafter.key65", "drafter.move", "tool.keyup", "drafter.keyup", "drafter.move",
                      "tool.idle", "drafter.idle", "tool.timer", "drafter.timer"};
    EXPECT_EQ(log, want);
}

TEST_F(DispatchTest, ModifierBitsFollowTheKeys)
{
    const struct {
        int key;
        uint8_t bit;
    } keys[] = {{KeyShift, Pinsel::ShiftHeld}, {KeyCtrl, Pinsel::CtrlHeld}, {KeyTab, Pinsel::TabHeld}};
    for (const auto& k : keys) {
        engine->keyDown(nullptr, k.key, 0);
        EXPECT_EQ(engine->modifiers & k.bit, k.bit);
        engine->keyUp(nullptr, k.key, 0);
        EXPECT_EQ(engine->modifiers & k.bit, 0);
    }
}

// The move Aids come from a later part; a stub records what was asked.
struct BuiltAid {
    Pinsel::MoveAidKind kind;
    TmpPoint<float> at;
    float dx, dy;
};
// The stub factory is a free function without an object to write to, so its records live here.
// They survive from one test to the next, hence the clear before each count.
std::vector<BuiltAid>& builtAids()
{
    static std::vector<BuiltAid> v;
    return v;
}
// Must point at the running test's log before an event builds an Aid, because the Aid is
// constructed with it.
Log* builtLog = nullptr;
Pinsel::Aid* stubFactory(Pinsel::MoveAidKind kind, void*, const TmpPoint<float>& at, float dx, float dy)
{
    builtAids().push_back({kind, at, dx, dy});
    auto* a = new TestAid("built", builtLog);
    // The Aid ends as it begins. One that stayed active would take the next press of the loop
    // alone, and the factory would not be asked again.
    a->finishInBegin = true;
    return a;
}

struct PressCase {
    const char* name;
    bool caps;
    bool drag;
    TmpPoint<float> at;
    int builtKind;   // 0: the tool sees the press
};

// Presses at each case's point: either the move Aid of the case is built and
// the tool never sees the press, or no Aid is built and the tool sees it.
void checkPresses(Pinsel& engine, FakeHost& host, LogCmd& tool, Log& log, std::initializer_list<PressCase> cases)
{
    Pinsel::setMoveAidFactory(stubFactory);
    builtLog = &log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builtAids().clear();
        log.clear();
        host.caps = c.caps;
        tool.drag = c.drag;
        engine.mouseDown(nullptr, c.at, 0xFFFF, false, -1);
        if (c.builtKind) {
            // ASSERT leaves this helper at once, which protects the index below when no Aid was
            // built.
            ASSERT_EQ(builtAids().size(), 1u);
            EXPECT_EQ(builtAids()[0].kind, c.builtKind);
            // Only tool.down is counted, since other entries from the drafter or the Aid do not
            // matter here.
            EXPECT_EQ(std::count(log.begin(), log.end(), "tool.down"), 0);
        } else {
            EXPECT_TRUE(builtAids().empty());
            EXPECT_EQ(std::count(log.begin(), log.end(), "tool.down"), 1);
        }
    }
}

// Caps Lock turns a press inside the selection into a selection drag, whatever the tool. Outside,
// it sends the press to the tool even if that is a drag tool. Without Caps Lock only a drag tool
// inside the selection starts a MoveDrag.
TEST_F(DispatchTest, PressRulesForCapsLockAndFloatDrags)
{
    selectRect(10, 10, 49, 49);
    checkPresses(*engine, host, *tool, log,
                 {
                     {"caps inside selection", true, false, pt(20, 20), Pinsel::SelectionMoveDrag},
                     {"caps outside skips the float drag", true, true, pt(100, 100), 0},
                     {"drag tool inside", false, true, pt(20, 20), Pinsel::MoveDrag},
                     {"drag tool outside", false, true, pt(100, 100), 0},
                     {"paint tool inside", false, false, pt(20, 20), 0},
                 });
}

// With no selection the float's own area decides. It covers 60 to 79 on both axes, so (65, 65) is
// on it and (10, 10) is not.
TEST_F(DispatchTest, PressOverAFloatWithoutASelection)
{
    addFloat(60, 60, 20, 20);
    checkPresses(*engine, host, *tool, log,
                 {
                     {"caps over the float", true, false, pt(65, 65), Pinsel::SelectionMoveDrag},
                     {"drag tool over the float", false, true, pt(65, 65), Pinsel::MoveDrag},
                     {"drag tool beside the float", false, true, pt(10, 10), 0},
                 });
}

// The same press builds a SelectionMoveDrag when a factory is set. Without one it must not be
// lost, so it goes on to the tool.
TEST_F(DispatchTest, WithoutTheMoveAidsThePressReachesTheTool)
{
    selectRect(10, 10, 49, 49);
    host.caps = true;
    engine->mouseDown(nullptr, pt(20, 20), 0xFFFF, false, -1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tool.down"), 1);
}

TEST_F(DispatchTest, BusyEngineNeverStartsADrag)
{
    Pinsel::setMoveAidFactory(stubFactory);
    builtLog = &log;
    selectRect(10, 10, 49, 49);
    tool->drag = true;
    // The tool's busy flag alone stops the drag; with an idle drag tool this press builds a
    // MoveDrag.
    tool->busy = true;
    builtAids().clear();
    engine->mouseDown(nullptr, pt(20, 20), 0xFFFF, false, -1);
    EXPECT_TRUE(builtAids().empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "tool.down"), 1);
}

TEST_F(DispatchTest, MoveOverSelectionSetsTheDragCursor)
{
    selectRect(10, 10, 49, 49);
    tool->drag = true;
    engine->mouseMove(nullptr, pt(20, 20), 0xFFFF, false, -1);
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorDrag);
    engine->mouseMove(nullptr, pt(120, 20), 0xFFFF, false, -1);
    // x = 120 lies beyond the selection's right edge at 49, so the drag cursor set by the previous
    // move has to be taken back.
    EXPECT_EQ(engine->cursorKind(), 0);
}

TEST_F(DispatchTest, ArrowKeysNudgeByTheModifierFactors)
{
    Pinsel::setMoveAidFactory(stubFactory);
    builtLog = &log;
    selectRect(10, 10, 49, 49);
    // Shift multiplies the step by 10 and Ctrl by 5, and together by 50: 1.5 gives 15, 7.5 and 75.
    // With Caps Lock the selection moves by whole pixels, and the fraction is cut after the
    // factor: 1.5 * 5 = 7.5 gives 7, whereas cutting first would give 5.
    engine->nudgeStep = 1.5f;
    struct Case {
        int key;
        bool shift, ctrl, caps;
        Pinsel::MoveAidKind kind;
        float dx, dy;
    } cases[] = {
        {KeyLeft, false, false, false, Pinsel::Move, -1.5f, 0.0f},
        {KeyRight, true, false, false, Pinsel::Move, 15.0f, 0.0f},
        {KeyUp, false, true, false, Pinsel::Move, 0.0f, -7.5f},
        {KeyDown, true, true, false, Pinsel::Move, 0.0f, 75.0f},
        {KeyLeft, false, false, true, Pinsel::SelectionMove, -1.0f, 0.0f},
        {KeyDown, false, true, true, Pinsel::SelectionMove, 0.0f, 7.0f},
    };
    for (const auto& c : cases) {
        builtAids().clear();
        host.caps = c.caps;
        // Assigned as a whole rather than through key events, so no bit of the previous case
        // remains.
        engine->modifiers = static_cast<uint8_t>((c.shift ? Pinsel::ShiftHeld : 0) | (c.ctrl ? Pinsel::CtrlHeld : 0));
        engine->keyDown(nullptr, c.key, 0);
        ASSERT_EQ(builtAids().size(), 1u) << c.key;
        EXPECT_EQ(builtAids()[0].kind, c.kind);
        EXPECT_EQ(builtAids()[0].dx, c.dx);
        EXPECT_EQ(builtAids()[0].dy, c.dy);
    }
}

TEST_F(DispatchTest, ArrowKeysDoNothingWhileBusy)
{
    Pinsel::setMoveAidFactory(stubFactory);
    builtLog = &log;
    selectRect(10, 10, 49, 49);
    for (int which = 0; which < 2; ++which) {
        builtAids().clear();
        // Each pass sets one busy flag and clears the other, showing that either the engine's or
        // the tool's is enough to block the nudge.
        engine->busy = which == 0;
        tool->busy = which == 1;
        engine->keyDown(nullptr, KeyLeft, 0);
        EXPECT_TRUE(builtAids().empty()) << which;
    }
}

TEST_F(DispatchTest, PaintingToolWorksOnAFloatAndTheTargetComesBack)
{
    FBitmap* f = addFloat(30, 40, 20, 20);
    tool->paints = true;
    engine->mouseDown(nullptr, pt(35, 47), 0xFFFF, false, -1);
    // The tool gets the point in the float's own coordinates: 35 - 30 = 5 and 47 - 40 = 7.
    EXPECT_EQ(tool->lastPoint, pt(5, 7));
    // The float stands in as target only during the event. Afterwards the layer is the target
    // again and no saved target is left behind.
    EXPECT_EQ(engine->target, layer);
    EXPECT_EQ(engine->savedTarget, nullptr);
    (void)f;
}

TEST_F(DispatchTest, KeyToAnAidJustStartedByTheNudge)
{
    // Unlike the one from stubFactory, this Aid does not finish in begin. It is still active when
    // the nudge is done, so the same keyDown is then passed to it and the tool never logs the key.
    Pinsel::setMoveAidFactory([](Pinsel::MoveAidKind, void*, const TmpPoint<float>&, float, float) -> Pinsel::Aid* {
        return new TestAid("nudge", builtLog);
    });
    builtLog = &log;
    selectRect(10, 10, 49, 49);
    engine->keyDown(nullptr, KeyRight, 0);
    const Log want = {"nudge.begin", std::string("nudge.key") + std::to_string(KeyRight)};
    EXPECT_EQ(log, want);
}

} // namespace
} // namespace QV::tooltest
