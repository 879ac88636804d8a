// The backlight picture's maths: points and radii in pixels (saturating),
// the picking order and windows, and the drags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filters/dialogs/model/FlarePicker.h"

namespace QV::FlarePicker {
namespace {

// Origin (10, 20) and sides of 200, so one per cent is two pixels: 20 per cent lands at 10 + 40 =
// 50 across and 20 + 40 = 60 down.
const Picture kPic{10, 20, 200, 200};

// Fields not passed in keep their defaults, so two records built here can differ only in the two
// points and the radius.
FilterLensFlareParam flare(float x1, float y1, float x2, float y2, float radius)
{
    FilterLensFlareParam r = FilterLensFlareParam::defaults();
    r.lightX = x1;
    r.lightY = y1;
    r.targetX = x2;
    r.targetY = y2;
    r.size = radius;
    return r;
}

TEST(FlarePicker, ToPixelAndRadiusSaturate)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Fractions are cut off: 33.3 per cent is 66.6 pixels, and 76.6 becomes 76. The offset is held
    // to a million either way before the origin is added, hence -1000000 + 20 = -999980, and the
    // sum is held to a million too. NaN counts as an offset of 0.
    const struct {
        float x, y;
        Pt at;
    } points[] = {{20.0f, 20.0f, {50, 60}},   {0.0f, 0.0f, {10, 20}},         {100.0f, 100.0f, {210, 220}},
                  {33.3f, 66.6f, {76, 153}},  {-5.0f, 0.5f, {0, 21}},         {1.0e30f, -1.0e30f, {1000000, -999980}},
                  {inf, -inf, {1000000, -999980}}, {std::nanf(""), 50.0f, {10, 120}}};
    for (const auto& k : points)
        EXPECT_EQ(toPixel(kPic, k.x, k.y), k.at) << k.x << "," << k.y;

    const struct {
        float radius;
        int pixels;
    } radii[] = {{30.0f, 60}, {0.0f, 0}, {2.0f, 4}, {150.0f, 300}, {1.0e30f, 1000000}, {inf, 1000000}};
    for (const auto& k : radii)
        EXPECT_EQ(handleRadius(kPic, k.radius), k.pixels) << k.radius;
    // The larger side counts.
    EXPECT_EQ(handleRadius(Picture{0, 0, 100, 300}, 10.0f), 30);
}

TEST(FlarePicker, PickingOrderAndWindows)
{
    // The rim is tried first, then the second point, then the first. At (114, 122) both points,
    // (110, 120) and (120, 124), are in reach and the second wins, until a radius of 6 px brings
    // the rim close enough to take over. The rim's band still holds 7 px outside the circle and
    // ends at 8.
    const FilterLensFlareParam d = flare(20, 20, 80, 80, 30);   // first (50,60), second (170,180), rim 60 px
    const struct {
        const char* what;
        FilterLensFlareParam r;
        Pt pointer;
        Grab grab;
    } cases[] = {
        {"left of the picture", d, {9, 60}, kNothing},
        {"right edge is outside", d, {210, 100}, kNothing},
        {"bottom edge is outside", d, {100, 220}, kNothing},
        {"on the first point", d, {50, 60}, kFirstPoint},
        {"on the second point", d, {170, 180}, kSecondPoint},
        {"on the rim", d, {110, 60}, kRim},
        {"inside the rim's band", d, {117, 60}, kRim},
        {"at the band's edge", d, {118, 60}, kNothing},
        {"small circle: the rim wins on the point", flare(20, 20, 80, 80, 2), {50, 60}, kRim},
        {"both points near: the second wins", flare(50, 50, 55, 52, 50), {114, 122}, kSecondPoint},
        {"the rim wins over the second point", flare(50, 50, 55, 52, 3), {114, 122}, kRim},
    };
    for (const auto& k : cases)
        EXPECT_EQ(pick(kPic, k.r, k.pointer), k.grab) << k.what;

    // The 8 per cent window includes its edge (a side of 256 keeps the
    // per cent values exact).
    const Picture exact{0, 0, 256, 256};
    // The window is measured in per cent: pixel 64 of 256 is exactly 25, which is 8 from 17, while
    // 65 is about 25.4 and misses. In pixels the point would be cut to 43, and 64 would lie 21
    // away, more than 8 per cent of 256.
    const FilterLensFlareParam r = flare(17, 17, 80, 80, 30);
    EXPECT_EQ(pick(exact, r, {64, 43}), kFirstPoint);
    EXPECT_EQ(pick(exact, r, {65, 43}), kNothing);
}

TEST(FlarePicker, DragsHoldPointsInsideAndLeaveTheRadiusFree)
{
    // The rim drag takes the distance from the first point at (50, 60): a pointer at x 650 is 600
    // px away, and 600 / 200 gives 300 per cent, with no upper limit applied.
    const FilterLensFlareParam d = flare(20, 20, 80, 80, 30);
    const struct {
        const char* what;
        Grab grab;
        Pt pointer;
        FilterLensFlareParam after;
    } cases[] = {
        {"first point to the middle", kFirstPoint, {110, 120}, flare(50, 50, 80, 80, 30)},
        {"first point beyond the corner", kFirstPoint, {-100, 500}, flare(0, 100, 80, 80, 30)},
        {"second point beyond the right", kSecondPoint, {310, 20}, flare(20, 20, 100, 0, 30)},
        {"rim far away", kRim, {650, 60}, flare(20, 20, 80, 80, 300)},
        {"rim onto the point", kRim, {50, 60}, flare(20, 20, 80, 80, 0)},
        {"nothing grabbed", kNothing, {0, 0}, d},
    };
    for (const auto& k : cases) {
        // Each case starts from a fresh copy, so one drag cannot affect the next.
        FilterLensFlareParam r = d;
        track(kPic, r, k.grab, k.pointer);
        EXPECT_FALSE(recordsDiffer(r, k.after)) << k.what << ": " << r.lightX << "," << r.lightY << " "
                                                << r.targetX << "," << r.targetY << " " << r.size;
    }
}

TEST(FlarePicker, EmptyPictureDividesByNothing)
{
    // A side of 0 counts as one pixel, so 100 per cent of it moves the point from 5 to 6.
    const Picture none{5, 5, 0, 0};
    FilterLensFlareParam r = flare(20, 20, 80, 80, 30);
    EXPECT_EQ(toPixel(none, 100.0f, 100.0f), (Pt{6, 6}));
    EXPECT_EQ(pick(none, r, {5, 5}), kRim);   // one pixel: on the point, a radius of 0
    // The first point falls on (5, 5), so the pointer is 1000 px away; over a side of 1 that is
    // 100000 per cent.
    track(none, r, kRim, {1005, 5});
    EXPECT_FLOAT_EQ(r.size, 100000.0f);
    EXPECT_EQ(pick(none, r, {4, 5}), kNothing);
}

} // namespace
} // namespace QV::FlarePicker
