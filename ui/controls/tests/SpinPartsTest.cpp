/*
 * Checks the spin control's arithmetic and callbacks without a window. Coordinates go straight
 * into press, capturedMove and tick, which work on a SpinState and report through a sink. The
 * recorder turns those reports into a list of numbers, so a test can compare their order as well
 * as their values. Steps within a test run on one state, so later expectations depend on the calls
 * before them.
 */
#include "ui/controls/SpinParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spin_parts_test {

struct Recorder : spin::SpinSink {
    explicit Recorder(SpinState& st) : s(st) {}
    SpinState& s;
    // Parts as 100 + part, buddy writes as 1000 + value, codes as they are.
    std::vector<int> log;
    int timers = 0;
    // Also writes the part into the fixture's own state, which the recorder holds by reference.
    void setPressedPart(int32_t part) override
    {
        s.pressedPart = part;
        log.push_back(100 + part);
    }
    void updateBuddy() override { log.push_back(1000 + s.value); }
    void notify(uint32_t code) override { log.push_back(int(code)); }
    void startRepeat() override { ++timers; }
};

using Log = std::vector<int>;

// A spin 40 pixels high and the recorder of what it does.
class SpinActions : public ::testing::Test {
protected:
    SpinState s;
    Recorder r{s};
    const SpinParts p = spin::parts({0, 0, 16, 40});
};

TEST(SpinParts, PartsForClientHeights)
{
    // Both arrows come out equally high and the handle takes an odd row: at height 21 the arrows
    // cover rows 0 to 7 and 13 to 20, the handle 9 to 13. Bottoms are exclusive.
    struct Case {
        int h, upBottom, handleTop, handleBottom, downTop;
    } cases[] = {
        {40, 16, 17, 25, 24}, {20, 8, 9, 13, 12}, {21, 8, 9, 14, 13}, {10, 4, 5, 7, 6},
        {5, 2, 3, 4, 3}, {1, 0, 1, 2, 1}, {0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const SpinParts p = spin::parts({0, 0, 16, c.h});
        EXPECT_EQ(p.up.bottom, c.upBottom) << c.h;
        EXPECT_EQ(p.handle.top, c.handleTop) << c.h;
        EXPECT_EQ(p.handle.bottom, c.handleBottom) << c.h;
        EXPECT_EQ(p.down.top, c.downTop) << c.h;
        EXPECT_EQ(p.down.bottom, c.h) << c.h;
    }
    const SpinParts p = spin::parts({0, 0, 16, 40});
    EXPECT_EQ(spin::partAt(p, 3, 15), SpinPartUp);
    EXPECT_EQ(spin::partAt(p, 3, 16), SpinPartNone);
    EXPECT_EQ(spin::partAt(p, 3, 24), SpinPartHandle);   // the shared row
    EXPECT_EQ(spin::partAt(p, 3, 25), SpinPartDown);
    EXPECT_EQ(spin::partAt(p, 16, 25), SpinPartNone);
}

TEST_F(SpinActions, PressStepsClampsAndStartsTheRepeat)
{
    s.value = 255;
    spin::press(s, p, 3, 3, false, r);
    // The value is already at its upper end, yet the buddy write and the code still follow the
    // pressed part.
    EXPECT_EQ(r.log, (Log{101, 1255, 1}));
    EXPECT_EQ(r.timers, 1);
    r.log.clear();
    s.value = 5;
    spin::press(s, p, 3, 30, true, r);
    // The true flag makes the step ten, so 5 - 10 stops at 0.
    EXPECT_EQ(r.log, (Log{103, 1000, 5}));
    r.log.clear();
    spin::press(s, p, 30, 30, false, r);   // no part: only the timer
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.timers, 3);
    spin::press(s, p, 3, 20, false, r);
    EXPECT_EQ(r.log, (Log{102, 2}));
    EXPECT_EQ(r.timers, 3);
    EXPECT_EQ(s.dragStartY, 20);
}

TEST_F(SpinActions, RepeatStartsWithTheTenthTick)
{
    s.value = 100;
    spin::press(s, p, 3, 30, false, r);
    EXPECT_EQ(s.value, 99);
    for (int i = 1; i < 10; ++i)
        spin::tick(s, false, r);
    EXPECT_EQ(s.value, 99);
    spin::tick(s, true, r);
    EXPECT_EQ(s.value, 89);
    spin::tick(s, false, r);
    EXPECT_EQ(s.value, 88);
    // Sliding to the up arrow turns the repeat around; off both it pauses.
    spin::capturedMove(s, p, 3, 3, false, r);
    spin::tick(s, false, r);
    EXPECT_EQ(s.value, 89);
    spin::capturedMove(s, p, 30, 3, false, r);
    spin::tick(s, false, r);
    EXPECT_EQ(s.value, 89);
    s.repeatTicks = 10000;
    spin::tick(s, false, r);
    // The counter falls back to 10, not 0, so a long hold goes on repeating without a second wait.
    EXPECT_EQ(s.repeatTicks, 10);
}

TEST_F(SpinActions, HandleDragByPixels)
{
    s.value = 10;
    spin::press(s, p, 3, 20, false, r);
    r.log.clear();
    spin::capturedMove(s, p, 3, 17, false, r);
    EXPECT_EQ(s.value, 13);
    EXPECT_EQ(r.log, (Log{1013, 3}));
    spin::capturedMove(s, p, 3, 19, true, r);
    // The drag counts from the press, not from the last move: 10 at row 20, now row 19 with steps
    // of ten, gives 10 + 1 × 10 = 20.
    EXPECT_EQ(s.value, 20);
    spin::capturedMove(s, p, 3, 60, false, r);
    EXPECT_EQ(s.value, 0);
    spin::capturedMove(s, p, 3, -1000, true, r);
    EXPECT_EQ(s.value, 255);
}

} // namespace spin_parts_test
