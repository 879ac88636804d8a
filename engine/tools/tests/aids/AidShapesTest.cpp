// The interactive shapes: handle drags as tables against plain references,
// and the committed pixels and placement against the kernels.
#include <cmath>
#include <numbers>

#include "../edit/EditFixtures.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tools/Info.h"
#include "engine/tools/aids/AidResize.h"
#include "engine/tools/aids/AidRotate.h"

namespace QV::tooltest {
namespace {

// Plays mouse gestures on a float through the engine: a press with a handle index drags that
// handle, a press with index -1 inside the outline commits. The Aid has to be started before its
// handle points can be read and dragged. Drag tests look at the Aid's target or angle, commit
// tests at the float's offset and pixels. Expected pixels are made from the float before the
// commit, which rewrites that same bitmap.
class AidShapesTest : public EditTest {
protected:
    // Drags handle h by d and releases.
    void dragHandle(int h, const TmpPoint<float>& from, const TmpPoint<float>& d)
    {
        engine->pressMoveRelease(from, pt(from.x + d.x, from.y + d.y), h);
    }
    // A click inside the outline.
    void commit(const TmpPoint<float>& inside = pt(30, 30))
    {
        engine->mouseDown(nullptr, inside, 0xFFFF, false, -1);
        engine->mouseUp(nullptr, inside, 0xFFFF, false, -1);
    }
};

// Edges are inclusive, so a float 40 wide at 10 has its right edge at 49. Handles run from the top
// left (0) over top right (1) and bottom right (2) to bottom left (3).
struct ResizeCase {
    int handle;
    TmpPoint<float> delta;
    bool shift;
    FRect want;
    bool constrained;
};

TEST_F(AidShapesTest, ResizeHandleDrags)
{
    // With Shift the side that gives way is its origin plus the scaled size: 10 + 40 * 1.25 = 60
    // and 20 + 20 * 1.125 = 42.5. The target can therefore hold fractions.
    const ResizeCase cases[] = {
        {2, pt(10, 5), false, FRect(10, 20, 59, 44), false},
        {0, pt(-3, -4), false, FRect(7, 16, 49, 39), false},
        {1, pt(5, 2), false, FRect(10, 22, 54, 39), false},
        {3, pt(-5, 2), false, FRect(5, 20, 49, 41), false},
        {0, pt(80, 0), false, FRect(90, 20, 49, 39), false},   // past the opposite corner
        // Shift: sx = 80/40 = 2, sy = 25/20 = 1.25; x takes the smaller scale.
        {2, pt(40, 5), true, FRect(10, 20, 60, 44), true},
        // sx = 45/40, sy = 40/20: y takes 1.125.
        {2, pt(5, 20), true, FRect(10, 20, 54, 42.5f), true},
    };
    for (const ResizeCase& c : cases) {
        remake();
        addFloat(10, 20, 40, 20);
        auto* a = new Pinsel::AidResize(nullptr);
        engine->startAid(a);
        // Has to be set before the drag, since the constraint is worked out while the handle
        // moves.
        engine->modifiers = c.shift ? Pinsel::ShiftHeld : 0;
        TmpPolygon<float> h;
        a->handlePoints(h);
        dragHandle(c.handle, h[c.handle], c.delta);
        EXPECT_EQ(a->target.left, c.want.left) << c.handle;
        EXPECT_EQ(a->target.top, c.want.top) << c.handle;
        EXPECT_EQ(a->target.right, c.want.right) << c.handle;
        EXPECT_EQ(a->target.bottom, c.want.bottom) << c.handle;
        EXPECT_EQ(a->constrained, c.constrained ? 1 : 0);
        engine->modifiers = 0;
        // Ends the Aid without a commit before the next case rebuilds the document.
        engine->startAid(nullptr);
    }
}

TEST_F(AidShapesTest, ShiftPressedOrReleasedReplaysTheMove)
{
    addFloat(10, 20, 40, 20);
    auto* a = new Pinsel::AidResize(nullptr);
    engine->startAid(a);
    engine->mouseDown(nullptr, pt(49, 39), 0xFFFF, false, 2);
    engine->mouseMove(nullptr, pt(89, 44), 0xFFFF, false, 2);
    EXPECT_EQ(a->target.right, 89.0f);
    // No mouse move follows, so the Aid must work from the last position it saw. The scales are
    // 80/40 and 25/20; the smaller one gives 10 + 40 * 1.25 = 60, and releasing the key gives back
    // 89.
    engine->keyDown(nullptr, KeyShift, 0);
    EXPECT_EQ(a->target.right, 60.0f);
    engine->keyUp(nullptr, KeyShift, 0);
    EXPECT_EQ(a->target.right, 89.0f);
}

TEST_F(AidShapesTest, ResizeCommitsTheScaledAndMirroredCopyInPlace)
{
    struct Case {
        int handle;
        TmpPoint<float> delta;
        // A negative width stands for a mirrored result; the bitmap itself is 43 wide and covers
        // columns 49 to 91.
        int w, h;
        Point at;
        TmpPoint<float> inside;
    };
    const Case cases[] = {
        {2, pt(40, 20), 80, 40, Point(10, 20), pt(30, 30)},
        // Left dragged to 91 (the engine hands whole pixels): sx = -43 / 40,
        // width -43, placed at 91 - 43 + 1.
        {0, pt(81, 0), -43, 20, Point(49, 20), pt(70, 30)},
    };
    for (const Case& c : cases) {
        remake();
        FBitmap* f = addFloat(10, 20, 40, 20);
        // The ramp differs from left to right, so a missing mirror shows. Its top value, 39 * 1500
        // = 58500, still fits 16 bits.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                f->setValuesAt(Point(x, y), ChannelValues(Color16{static_cast<uint16_t>(x * 1500), 0, 0, 0xFFFF}), false);
        std::unique_ptr<FBitmap> want(scaledCopy(f, std::abs(c.w), std::abs(c.h), true, 0, nullptr));
        if (c.w < 0)
            flip(want.get(), false, true, true);
        auto* a = new Pinsel::AidResize(nullptr);
        engine->startAid(a);
        TmpPolygon<float> h;
        a->handlePoints(h);
        dragHandle(c.handle, h[c.handle], c.delta);
        // The click must fall inside the dragged outline: the mirrored one starts at column 49, so
        // the default point (30, 30) would miss it.
        commit(c.inside);
        ASSERT_EQ(root->activeNodes.count(), 1);
        EXPECT_EQ(f->offset, c.at);
        EXPECT_EQ(pixelsOf(f), pixelsOf(want.get()));
        ASSERT_EQ(engine->pushed.size(), 1u);
    }
}

TEST_F(AidShapesTest, RotationAngleStatusAndCommit)
{
    FBitmap* f = addFloat(10, 20, 40, 20);
    auto* a = new Pinsel::AidRotate(nullptr);
    engine->startAid(a);
    const TmpPoint<float> c = a->centre();
    // The centre comes from the full size, 10 + 40/2 and 20 + 20/2, not from the inclusive edges,
    // which would give 29.5.
    EXPECT_EQ(c, pt(30, 30));
    dragHandle(1, pt(49, 20), pt(0, 15));
    // The pointer goes from (49, 20) to (49, 35), a sweep of about 0.742 radians around the
    // centre. The Aid keeps it negated, while the status shows it as about +42.5 degrees.
    const double want = -(std::atan2(35.0 - 30.0, 49.0 - 30.0) - std::atan2(20.0 - 30.0, 49.0 - 30.0));
    EXPECT_DOUBLE_EQ(a->angle, want);
    // The entry is found by its kind, and the flag makes the test fail if there is none.
    bool degree = false;
    for (int i = 0; i < engine->infos.count(); ++i)
        if (engine->infos[i]->kind() == PinselInfo::KindDegree) {
            degree = true;
            EXPECT_NEAR(static_cast<Pinsel::InfoDegree*>(engine->infos[i])->degrees, want * -180.0 / std::numbers::pi, 1e-3);
        }
    EXPECT_TRUE(degree);
    const float s = static_cast<float>(std::sin(want)), cs = static_cast<float>(std::cos(want));
    std::unique_ptr<FBitmap> expect(rotatedCopy(f, s, cs, true, false, nullptr));
    // The float's middle relative to the rotation centre. Both are 0 here, so the placement comes
    // down to 30 minus half the rotated size, truncated.
    const float ox = 10 + 20 - 30.0f, oy = 20 + 10 - 30.0f;
    const Point at(static_cast<int>(std::trunc(30.0f + (ox * cs + oy * s) - expect->width * 0.5f)),
                   static_cast<int>(std::trunc(30.0f + (cs * oy - s * ox) - expect->height * 0.5f)));
    // The default point is the rotation centre, so it is inside the outline at any angle.
    commit();
    EXPECT_EQ(f->offset, at);
    EXPECT_EQ(pixelsOf(f), pixelsOf(expect.get()));
}

TEST_F(AidShapesTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidResize(nullptr).displayName(), "拡大縮小");
    EXPECT_STREQ(Pinsel::AidRotate(nullptr).displayName(), "自由回転");
}

} // namespace
} // namespace QV::tooltest
