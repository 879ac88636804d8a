#include <gtest/gtest.h>

#include "ui/palettes/SlideStep.h"

namespace slide_step_test {

// Steps a slide with a clock of the given tick until it ends.
int stepsToEdge(int from, int to, uint32_t tick, uint32_t start)
{
    SlideStep s(from, to, start);
    int steps = 0;
    uint32_t now = start;
    while (!s.done() && steps < 100000) {
        now += tick;
        s.step(now);
        ++steps;
    }
    return s.done() ? steps : -1;
}

TEST(SlideStep, HalfAPixelPerMillisecondOnAnyClock)
{
    // 269 pixels to the left: 538 ms whatever the clock.
    EXPECT_EQ(stepsToEdge(0, -269, 1, 0), 538);
    EXPECT_EQ(stepsToEdge(0, -269, 16, 0), (538 + 15) / 16);
    EXPECT_EQ(stepsToEdge(100, 369, 1, 0), 538);
    // The clock wraps around.
    EXPECT_EQ(stepsToEdge(0, -269, 1, 0xFFFFFF00u), 538);
}

TEST(SlideStep, NoTimeNoMoveAndNeverPastTheEdge)
{
    SlideStep s(10, 0, 5);
    EXPECT_EQ(s.step(5), 10);
    EXPECT_EQ(s.step(6), 10);   // half a pixel carried
    EXPECT_EQ(s.step(7), 9);
    EXPECT_EQ(s.step(1000), 0);
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.step(5000), 0);
}

} // namespace slide_step_test
