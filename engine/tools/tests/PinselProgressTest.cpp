// Progress and wait reporting with an injected clock.
#include "ToolFixtures.h"

namespace QV::tooltest {
namespace {

// Sets the engine's clock by hand and checks when progress and wait reports reach the host, which
// the test engine records in lists and counters. Progress runs through open, advance and close,
// and a wait through beginWait, tickWait and endWait; both nest, and the delay is checked in
// advance and tickWait. Once a report is showing, clearing keepGoing makes the next of these calls
// throw, which also drops the open levels.
class ProgressTest : public EngineTest {};

TEST_F(ProgressTest, NothingReachesTheHostBeforeTheDelay)
{
    engine->now = 5000;
    engine->open(100, "t");
    engine->now = 5999;
    engine->advance(10);
    EXPECT_TRUE(engine->shown.empty());
    engine->now = 6000;
    engine->advance(10);
    ASSERT_EQ(engine->shown.size(), 1u);
    // The host is given a range of 1000 and the position so far: 20 of 100 steps make 200. Exactly
    // 1000 ms after open is already late enough.
    EXPECT_EQ(engine->shown[0], std::make_pair(1000, 200));
    engine->advance(1);
    // After the first report the host receives increments, not positions: one step of 100 is 10 of
    // 1000.
    EXPECT_EQ(engine->advanced, std::vector<int>{10});
    engine->close();
    EXPECT_EQ(engine->hidden, 1);
}

TEST_F(ProgressTest, PastThreeQuartersAtTheDelayNeverShows)
{
    const struct {
        // Steps done when the delay runs out, including the one taken at that moment. Exactly 75
        // of 100 already counts as too far along to show.
        int steps;
        bool shows;
    } cases[] = {{80, false}, {70, true}, {75, false}};
    for (const auto& c : cases) {
        engine->shown.clear();
        engine->now = 0;
        engine->open(100, "t");
        engine->advance(c.steps - 1);
        engine->now = 1000;
        engine->advance(1);
        EXPECT_EQ(!engine->shown.empty(), c.shows) << c.steps;
        engine->finishEvent();
    }
}

TEST_F(ProgressTest, NestedLevelsDivideTheRange)
{
    engine->open(10, "t");
    engine->advance(1);
    engine->open(10, nullptr);
    engine->advance(1);
    // One of ten outer steps is worth 100. The inner level splits the next 100 into ten, so its
    // first step adds 10.
    EXPECT_FLOAT_EQ(engine->progressPosition, 110.0f);
    engine->close();
    // The position stays where the steps put it.
    EXPECT_FLOAT_EQ(engine->progressPosition, 110.0f);
    // A level with zero steps must not divide by zero; advancing in it leaves the position alone.
    engine->open(0, nullptr);
    engine->advance(5);
    EXPECT_FLOAT_EQ(engine->progressPosition, 110.0f);
}

TEST_F(ProgressTest, CancelRaisesStoppedAndUnwindsToTheGuard)
{
    engine->open(100, "t");
    engine->now = 2000;
    engine->advance(1);
    ASSERT_EQ(engine->shown.size(), 1u);
    engine->keepGoing = false;
    try {
        engine->advance(5);
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrStopped);
    }
    EXPECT_EQ(engine->aborted, 1);
    // The throw skips any close, yet no level is open once the error has arrived here.
    EXPECT_EQ(engine->progressDepth, 0);
}

TEST_F(ProgressTest, ANegativeDelayNeverShowsAnything)
{
    engine->progressDelay = -1;
    engine->waitDelay = -1;
    engine->open(100, "t");
    engine->beginWait();
    engine->now = 1 << 30;
    engine->advance(1);
    // With a negative delay the request to stop is not acted on either: a throw from tickWait
    // would fail the test.
    engine->keepGoing = false;
    engine->tickWait();
    EXPECT_TRUE(engine->shown.empty());
    EXPECT_EQ(engine->waitShownCount, 0);
}

TEST_F(ProgressTest, TheDelayHoldsAcrossTheWrapOfTheTickCount)
{
    engine->now = 0x7FFFFF00;
    engine->open(100, "t");
    engine->now = static_cast<int>(0x80000010u);   // 272 ms later, wrapped
    engine->advance(1);
    EXPECT_TRUE(engine->shown.empty());
    // This is 0x400 = 1024 ms after open. The clock now reads as a negative int, so only the
    // wrapped difference, not a comparison of the two times, shows that the delay has passed.
    engine->now = static_cast<int>(0x80000300u);
    engine->advance(1);
    EXPECT_EQ(engine->shown.size(), 1u);
}

TEST_F(ProgressTest, WaitShowsAfterTheDelayAndCancels)
{
    engine->beginWait();
    engine->beginWait();
    engine->tickWait();
    EXPECT_EQ(engine->waitShownCount, 0);
    engine->now = 1000;
    engine->tickWait();
    EXPECT_EQ(engine->waitShownCount, 1);
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorBusy);
    engine->endWait();
    // Two waits were begun, so the first end only lowers the depth and the host still shows the
    // wait.
    EXPECT_EQ(engine->waitEndedCount, 0);
    engine->keepGoing = false;
    EXPECT_THROW(engine->tickWait(), Err);
    EXPECT_EQ(engine->waitEndedCount, 1);
    engine->finishEvent();
    // Cancelling already ended the wait, and the end of the event must not report it a second
    // time.
    EXPECT_EQ(engine->waitEndedCount, 1);
    EXPECT_EQ(engine->waitDepth, 0);
}

TEST_F(ProgressTest, UnbalancedEndsDoNothing)
{
    engine->close();
    engine->endWait();
    EXPECT_EQ(engine->progressDepth, 0);
    EXPECT_EQ(engine->waitDepth, 0);
    // The host is not asked to hide a report that it never showed.
    EXPECT_EQ(engine->hidden, 0);
}

} // namespace
} // namespace QV::tooltest
