/*
 * Maps the flare record's percentages to pixels and pointer positions back to percentages. A drag
 * starts with pick, whose Grab the caller hands to track with each new pointer position; no state
 * is kept here between calls. Both use the same toPixel and the same minimum side of 1, so hit
 * testing and dragging agree on where the first point lies.
 */
#include "filters/dialogs/model/FlarePicker.h"

#include <algorithm>
#include <cmath>

namespace QV::FlarePicker {

namespace {

constexpr double kLimit = 1.0e6;

// Truncates toward zero inside the drawing range; a NaN counts as 0.
int pixels(double v)
{
    // Only a NaN differs from itself; it would pass through the clamp and make the cast undefined.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Sides of at least 1 keep the divisions in pick and track defined.
int widthOf(const Picture& p) { return std::max(p.width, 1); }
int heightOf(const Picture& p) { return std::max(p.height, 1); }

// Both values are per cent, so the window grows with the picture: 8 per cent of a 400-pixel side
// is 32 pixels each way.
bool withinWindow(float value, double at) { return at - 8.0 <= value && value <= at + 8.0; }

double distance(Pt a, Pt b)
{
    // Widened before subtracting, so far apart coordinates cannot overflow int.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

Pt toPixel(const Picture& pic, float x, float y)
{
    // The per cent factor is single precision, as the product is.
    const float px = float(widthOf(pic)) * x * 0.01f;
    const float py = float(heightOf(pic)) * y * 0.01f;
    // The offset is truncated before the picture's origin is added: 25 per cent of width 400 with
    // left 10 gives 110.
    return {pixels(double(pic.left) + pixels(px)), pixels(double(pic.top) + pixels(py))};
}

int handleRadius(const Picture& pic, float radius)
{
    return pixels(float(std::max(widthOf(pic), heightOf(pic))) * radius * 0.01f);
}

Grab pick(const Picture& pic, const FilterLensFlareParam& r, Pt m)
{
    const int w = widthOf(pic), h = heightOf(pic);
    // The right and bottom edges are exclusive: left 10 and width 100 accept x from 10 to 109.
    if (m.x < pic.left || m.x - pic.left >= w || m.y < pic.top || m.y - pic.top >= h)
        return kNothing;
    const double u = double(m.x - pic.left) / w * 100.0;
    const double v = double(m.y - pic.top) / h * 100.0;
    Grab g = kNothing;
    // The tests run from lowest to highest priority, each later match replacing the earlier one.
    if (withinWindow(r.lightX, u) && withinWindow(r.lightY, v))
        g = kFirstPoint;
    if (withinWindow(r.targetX, u) && withinWindow(r.targetY, v))
        g = kSecondPoint;
    // Negative inside the circle, positive outside; both terms are whole pixels, so the band
    // covers -7 to 7.
    const double rim = std::trunc(distance(m, toPixel(pic, r.lightX, r.lightY))) - handleRadius(pic, r.size);
    if (std::fabs(rim) < 8.0)
        g = kRim;
    return g;
}

void track(const Picture& pic, FilterLensFlareParam& r, Grab grab, Pt m)
{
    const int w = widthOf(pic), h = heightOf(pic);
    // Unlike in pick, the far edge counts here, so a drag can reach exactly 100 per cent.
    const float u = float(std::clamp(double(m.x) - pic.left, 0.0, double(w)) / w * 100.0);
    const float v = float(std::clamp(double(m.y) - pic.top, 0.0, double(h)) / h * 100.0);
    switch (grab) {
    case kFirstPoint:
        r.lightX = u;
        r.lightY = v;
        break;
    case kSecondPoint:
        r.targetX = u;
        r.targetY = v;
        break;
    case kRim:
        // The inverse of handleRadius: a distance of 100 pixels in a 400 x 300 picture gives 25.
        r.size = float(distance(m, toPixel(pic, r.lightX, r.lightY)) / std::max(w, h) * 100.0);
        break;
    case kNothing:
        break;
    }
}

} // namespace QV::FlarePicker
