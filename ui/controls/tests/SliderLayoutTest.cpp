/*
 * Tests the slider's arithmetic and its press, drag, key and release steps without a window. The
 * state is a plain structure, layout turns it into rectangles, and the actions change the state
 * and report to a sink. A recorder stands in as that sink, so each test can compare the exact
 * order of repaints and notifications. Geometry is computed before an action and must be computed
 * again when a later press has to find a moved thumb.
 */
#include "ui/controls/SliderLayout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace slider_layout_test {

// Repaints are logged as 100 + part, notifications as their code.
struct Recorder : slider::SliderSink {
    // One list for both kinds, so their order relative to each other is checked as well.
    std::vector<int> log;
    void redrawPart(int part) override { log.push_back(100 + part); }
    void notify(int code) override { log.push_back(code); }
};

using Log = std::vector<int>;

// A slider of `count` thumbs, the first ones at the positions given.
SliderState withThumbs(int count, std::initializer_list<int> positions)
{
    // The caller gives no more positions than pos can hold; those left out keep their default.
    SliderState s;
    s.thumbCount = count;
    int i = 0;
    for (int p : positions)
        s.pos[i++] = p;
    return s;
}

TEST(SliderLayout, GeometryForBothClassesAndOrientations)
{
    struct Case {
        bool colour, vertical;
        int ticks;
        CtlRect client, channel, strip;
    } cases[] = {
        {false, false, 0, {0, 0, 100, 20}, {5, 0, 95, 4}, {6, 1, 93, 9}},
        {false, false, 1, {0, 0, 100, 20}, {5, 6, 95, 10}, {6, 7, 93, 15}},
        {false, true, 0, {0, 0, 20, 100}, {0, 5, 4, 95}, {1, 6, 9, 93}},
        {false, true, 1, {0, 0, 20, 100}, {6, 5, 10, 95}, {7, 6, 15, 93}},
        {true, false, 0, {0, 0, 100, 30}, {5, 0, 95, 22}, {6, 22, 93, 30}},
        {true, false, 1, {0, 0, 100, 30}, {5, 6, 95, 22}, {6, 22, 93, 30}},
        {true, true, 0, {0, 0, 30, 100}, {0, 5, 22, 95}, {22, 6, 30, 93}},
        {true, true, 1, {0, 0, 30, 100}, {6, 5, 22, 95}, {22, 6, 30, 93}},
        {false, false, 0, {0, 0, 12, 4}, {5, 0, 7, 4}, {6, 1, 5, 9}},
    };
    for (const Case& c : cases) {
        // Ticks push the plain slider's channel and strip 6 pixels in, while the colour slider's
        // strip stays at 22. The last row is a client too small for the fixed margins: its strip
        // runs from 6 to 5 and is not corrected.
        SliderState s;
        s.showTicks = c.ticks;
        const SliderGeometry g = slider::layout(s, c.colour, c.vertical, c.client);
        EXPECT_EQ(g.channel, c.channel) << c.colour << c.vertical << c.ticks;
        EXPECT_EQ(g.strip, c.strip) << c.colour << c.vertical << c.ticks;
    }
}

TEST(SliderLayout, ThumbRectanglesFollowTheValue)
{
    const SliderState s = withThumbs(3, {0, 128, 255});
    const SliderGeometry h = slider::layout(s, false, false, {0, 0, 100, 20});
    // strip 6..93: width 87, last pixel 6 + 86.
    EXPECT_EQ(h.thumbs[0], (CtlRect{0, 1, 14, 9}));
    EXPECT_EQ(h.thumbs[2], (CtlRect{86, 1, 100, 9}));
    // The added 127 rounds to the nearest pixel: (11008 + 127) / 255 is 43, so the centre is 49
    // and the left edge 43.
    const int p1 = 6 + (86 * 128 + 127) / 255;
    EXPECT_EQ(h.thumbs[1].left, p1 - 6);
    const SliderGeometry v = slider::layout(s, false, true, {0, 0, 20, 100});
    EXPECT_EQ(v.thumbs[0], (CtlRect{1, 86, 9, 100}));   // value 0 at the bottom
    EXPECT_EQ(v.thumbs[2], (CtlRect{1, 0, 9, 14}));
}

TEST(SliderLayout, ValueAndPixelMapBackAndForth)
{
    SliderState s;
    const CtlRect strip{6, 1, 93, 9};
    // 256 values share 87 pixels, about three to a pixel, so a value may come back changed by up
    // to 2.
    for (int v = 0; v <= 255; ++v) {
        const int px = slider::valuePixel(s, strip, false, v);
        const int back = slider::valueAt(s, strip, false, px, 0);
        EXPECT_LE(std::abs(back - v), 2) << v;
    }
    EXPECT_EQ(slider::valueAt(s, strip, false, 6, 0), 0);
    EXPECT_EQ(slider::valueAt(s, strip, false, 92, 0), 255);
    // Pixel 0 is 6 left of the strip: -6 * 255 / 86 is -17.8, rounded to -18. Callers have to
    // limit the result themselves.
    EXPECT_EQ(slider::valueAt(s, strip, false, 0, 0), -18);   // not clamped
    // An empty range must not divide by zero; it gives its one value and the strip's first pixel.
    s.rangeMin = s.rangeMax = 7;
    EXPECT_EQ(slider::valueAt(s, strip, false, 50, 0), 7);
    EXPECT_EQ(slider::valuePixel(s, strip, false, 7), 6);
}

TEST(SliderLayout, NearestThumbOfAChannelClick)
{
    struct Case {
        int count, p0, p1, p2, v, want;
    } cases[] = {
        {2, 10, 50, 0, 20, 0}, {2, 10, 50, 0, 40, 1}, {2, 10, 50, 0, 30, 1},   // tie above pos[0]
        {2, 50, 10, 0, 30, 0},                                                // tie below pos[0]
        {3, 10, 50, 90, 20, 0}, {3, 10, 50, 90, 35, 1}, {3, 10, 50, 90, 30, 1}, // d0 < d2, d0 = d1
        {3, 10, 50, 90, 80, 2}, {3, 10, 60, 90, 70, 1}, {3, 10, 60, 80, 70, 2}, // d0 > d2, tie above pos[1]
        {3, 10, 80, 60, 70, 1},                                               // tie below pos[1]
        {3, 10, 0, 50, 30, 2}, {3, 50, 0, 10, 30, 0},                         // d0 = d2
        {4, 10, 50, 90, 90, 0}, {1, 10, 50, 90, 90, 0},
    };
    // In each tie listed the thumb with the higher value wins, whatever its index: 30 is 20 away
    // from both 10 and 50, and the thumb at 50 takes it. With one or four thumbs the answer is 0.
    for (const Case& c : cases) {
        const SliderState s = withThumbs(c.count, {c.p0, c.p1, c.p2});
        EXPECT_EQ(slider::nearestThumb(s, c.v), c.want) << c.count << " " << c.v << " " << c.p0 << c.p1 << c.p2;
    }
}

TEST(SliderLayout, PressedThumbOfOverlappingThumbs)
{
    EXPECT_EQ(slider::pressedThumb(1, 0, 10), 0);
    EXPECT_EQ(slider::pressedThumb(2, 0, 10), 1);
    EXPECT_EQ(slider::pressedThumb(4, 0, 10), 2);
    // The first argument has one bit for each thumb under the pointer. Where several are set,
    // these cases take the highest thumb if the second argument exceeds the third, else the
    // lowest: mask 3 gives 1 for 11 against 10, and 0 for 10 against 10.
    EXPECT_EQ(slider::pressedThumb(3, 11, 10), 1);
    EXPECT_EQ(slider::pressedThumb(3, 10, 10), 0);
    EXPECT_EQ(slider::pressedThumb(6, 11, 10), 2);
    EXPECT_EQ(slider::pressedThumb(7, 9, 10), 0);
    EXPECT_EQ(slider::pressedThumb(5, 12, 10), 2);
}

TEST(SliderLayout, KeepOrderHoldsThumbsBetweenNeighbours)
{
    SliderState s = withThumbs(3, {50, 100, 150});
    EXPECT_EQ(slider::keepInOrder(s, 0, 120), 100);
    // A thumb may meet its neighbour's value but not pass it: 20 is raised to the 50 of thumb 0.
    EXPECT_EQ(slider::keepInOrder(s, 1, 20), 50);
    EXPECT_EQ(slider::keepInOrder(s, 1, 200), 150);
    EXPECT_EQ(slider::keepInOrder(s, 2, 60), 100);
    EXPECT_EQ(slider::keepInOrder(s, 1, 70), 70);
    s.thumbCount = 2;
    EXPECT_EQ(slider::keepInOrder(s, 0, 120), 100);
    EXPECT_EQ(slider::keepInOrder(s, 1, 20), 50);
}

TEST(SliderActions, ChannelClickOnOneThumb)
{
    SliderState s;
    const SliderGeometry g = slider::layout(s, false, false, {0, 0, 100, 20});
    Recorder r;
    slider::press(s, g, false, 50, 3, r);
    EXPECT_GT(s.pos[0], 0);
    EXPECT_EQ(r.log, (Log{105, 104, 2, 5, 17, 4, 10}));
    // 4 marks a finished channel click. Its 17 and 10 went out with the press, so the release only
    // clears the mark.
    EXPECT_EQ(s.dragThumb, 4);
    r.log.clear();
    slider::release(s, r);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(s.dragThumb, 0);
    // A click on the thumb's own value: no 2 or 3.
    SliderState t;
    t.pos[0] = 255;
    const SliderGeometry gt = slider::layout(t, false, false, {0, 0, 100, 20});
    slider::press(t, gt, false, 92, 3, r);   // inside the thumb: a drag
    EXPECT_EQ(r.log, (Log{105, 101, 11, 8}));
    // A click outside the thumb on its own value: no 2 or 3.
    SliderState u;
    // With a range of 0 to 2 a value covers many pixels. Value 1 has its centre at 49 and its
    // thumb ends before 57, yet pixel 58 still maps to 1.
    u.rangeMax = 2;
    u.pos[0] = 1;
    const SliderGeometry gu = slider::layout(u, false, false, {0, 0, 100, 20});
    ASSERT_FALSE(gu.thumbs[0].contains(58, 3));
    ASSERT_EQ(slider::valueAt(u, gu.strip, false, 58, 3), 1);
    r.log.clear();
    slider::press(u, gu, false, 58, 3, r);
    EXPECT_EQ(r.log, (Log{5, 17, 4, 10}));
    EXPECT_EQ(u.dragThumb, 0);
}

TEST(SliderActions, ChannelClickLowersAndMultiThumb)
{
    SliderState s;
    s.pos[0] = 200;
    const SliderGeometry g = slider::layout(s, false, false, {0, 0, 100, 20});
    Recorder r;
    slider::press(s, g, false, 10, 3, r);
    EXPECT_EQ(r.log, (Log{105, 104, 3, 5, 17, 4, 10}));
    // Pixel 70 is about value 190, nearer to 255 than to 0, so the second thumb moves. It reports
    // 6 and 18 where the first thumb reports 5 and 17.
    SliderState m = withThumbs(2, {0, 255});
    const SliderGeometry gm = slider::layout(m, false, false, {0, 0, 100, 20});
    r.log.clear();
    slider::press(m, gm, false, 70, 3, r);
    EXPECT_EQ(r.log, (Log{106, 6, 18, 104, 4, 10}));
    EXPECT_LT(m.pos[1], 255);
    r.log.clear();
    slider::press(m, gm, false, 50, 15, r);   // below the strip
    EXPECT_TRUE(r.log.empty());
}

TEST(SliderActions, ThumbDragSnapAndRelease)
{
    SliderState s;
    s.snapEnabled = 1;
    s.snapValue = 128;
    const CtlRect client{0, 0, 266, 20};   // strip 6..259: 253 pixels, about one value a pixel
    SliderGeometry g = slider::layout(s, false, false, client);
    Recorder r;
    slider::press(s, g, false, 6, 3, r);
    EXPECT_EQ(r.log, (Log{105, 101, 11, 8}));
    EXPECT_EQ(s.dragThumb, 1);
    // Value 128 lies at pixel 132 here, so the steps below fall on 112, 136, 141 and 142.
    const int snapPx = slider::valuePixel(s, g.strip, false, 128);
    r.log.clear();
    slider::dragStep(s, g, false, snapPx - 20, 3, r);
    EXPECT_EQ(r.log, (Log{105, 101, 5, 14, 4, 9}));
    EXPECT_EQ(s.snapped, 0);
    // From 112 to 136 the pointer passes 132 and ends 4 pixels beyond it, so the value is held at
    // 128.
    slider::dragStep(s, g, false, snapPx + 4, 3, r);   // crossed within 5 pixels: caught
    EXPECT_EQ(s.pos[0], 128);
    EXPECT_EQ(s.snapped, 1);
    r.log.clear();
    slider::dragStep(s, g, false, snapPx + 9, 3, r);   // 5 from the last step: ignored
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(s.pos[0], 128);
    // Counted from 136, the step that was caught; the ignored step at 141 did not move that mark.
    slider::dragStep(s, g, false, snapPx + 10, 3, r);  // 6: released, the thumb jumps
    EXPECT_EQ(s.snapped, 0);
    EXPECT_GT(s.pos[0], 128);
    r.log.clear();
    slider::release(s, r);
    EXPECT_EQ(r.log, (Log{17, 10}));
    EXPECT_EQ(s.dragThumb, 0);
    // Crossing far from the snap pixel does not catch.
    s.pos[0] = 0;
    g = slider::layout(s, false, false, client);
    slider::press(s, g, false, 6, 3, r);
    // This step passes 132 as well but ends 30 pixels beyond it.
    slider::dragStep(s, g, false, snapPx + 30, 3, r);
    EXPECT_EQ(s.snapped, 0);
    // A new press clears the snap.
    s.snapped = 1;
    g = slider::layout(s, false, false, client);
    slider::press(s, g, false, g.thumbs[0].left + 6, 3, r);
    EXPECT_EQ(s.snapped, 0);
}

TEST(SliderActions, KeepOrderStopsADraggedThumb)
{
    SliderState s = withThumbs(3, {100, 150, 200});
    s.keepOrder = 1;
    const SliderGeometry g = slider::layout(s, false, false, {0, 0, 266, 20});
    // Starts the drag by hand with the bit of the second thumb, so no press changes the positions
    // first.
    s.dragThumb = 2;
    Recorder r;
    // Pixel 10 is about value 4, but the first thumb at 100 stops it.
    slider::dragStep(s, g, false, 10, 3, r);
    EXPECT_EQ(s.pos[1], 100);
    s.keepOrder = 0;
    slider::dragStep(s, g, false, 10, 3, r);
    EXPECT_LT(s.pos[1], 100);
}

TEST(SliderActions, KeyTable)
{
    struct Case {
        uint32_t vk;
        int from, want;
    } cases[] = {
        {SliderKeyPageUp, 0, 10}, {SliderKeyPageDown, 5, 0}, {SliderKeyEnd, 3, 255}, {SliderKeyHome, 3, 0},
        {SliderKeyLeft, 3, 2}, {SliderKeyDown, 3, 2}, {SliderKeyRight, 3, 4}, {SliderKeyUp, 3, 4},
        {SliderKeyPageUp, 250, 255},
    };
    // Page steps are 10 and stop at the ends: 5 goes to 0, and 250 to 255.
    for (const Case& c : cases) {
        SliderState s;
        s.pos[0] = c.from;
        Recorder r;
        EXPECT_TRUE(slider::key(s, c.vk, r));
        EXPECT_EQ(s.pos[0], c.want) << c.vk;
        EXPECT_EQ(r.log, (Log{105, 101, 5, 4})) << c.vk;
    }
    SliderState s;
    s.pos[0] = 255;
    Recorder r;
    // At the limit the key still counts as handled, though nothing is repainted or sent.
    EXPECT_TRUE(slider::key(s, SliderKeyRight, r));
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(slider::key(s, 0x41, r));
    s.thumbCount = 2;
    s.pos[0] = 5;
    // With two thumbs the same key is refused and the state stays as it was.
    EXPECT_FALSE(slider::key(s, SliderKeyRight, r));
    EXPECT_EQ(s.pos[0], 5);
    EXPECT_TRUE(r.log.empty());
}

} // namespace slider_layout_test
