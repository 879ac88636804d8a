/*
 * Converts between thousandths and panel pixels, finds what the pointer is over, computes the
 * outlines and markers to draw, and applies mouse edits to the light list. Thousandths have y
 * pointing up and pixels have y pointing down, and toPanel and toThousandths do the flip.
 * hotRecord yields the Hot that dragTo and removeHot act on. Edits that change a light's place or
 * target finish with DeriveLight, after the new values are stored. Record 0 is never hit, dragged
 * or removed.
 */
#include "filters/dialogs/model/LightingPanelGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace QV::LightingPanel {

namespace {

// Index 0 is the placeholder, so it fails this test just as an index past the end does.
bool isLight(const FilterLightingParam& b, int i) { return i >= 1 && i < static_cast<int>(b.lights.size()); }

// A target moved by the light's offset; records from outside may hold any
// value, so the sum is held to the field's range.
int32_t moved(int32_t target, int to, int32_t from)
{
    // Worked in 64 bits so that the sum cannot overflow before it is clamped: target 100 with a
    // light going from 250 to 300 gives 150.
    const long long v = static_cast<long long>(target) + to - from;
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// With S 200 and R 80, the point (500, 500) lands on (140, 60). The products are 64-bit because a
// stored coordinate can be any int.
PanelPoint toPanel(int x, int y, int S, int R)
{
    return {S / 2 + static_cast<int>(static_cast<long long>(R) * x / 1000),
            S / 2 - static_cast<int>(static_cast<long long>(R) * y / 1000)};
}

// Truncation makes the round trip inexact: with S 200 and R 80, px 141 gives 512 thousandths,
// which toPanel puts at 140.
PanelPoint toThousandths(int px, int py, int S, int R)
{
    if (R == 0)
        return {};
    return {static_cast<int>(static_cast<long long>(px - S / 2) * 1000 / R),
            static_cast<int>(static_cast<long long>(S / 2 - py) * 1000 / R)};
}

Hot hotRecord(const FilterLightingParam& b, int selected, int x, int y, int R)
{
    Hot hot;
    // The starting distance is also a limit: a candidate must be nearer than 2R as well as within
    // 40 thousandths on both axes. From R = 29 up the box alone decides, as its corner is about
    // 56.6 away.
    double best = 2.0 * R;
    auto near = [&](int px, int py, double& d) {
        const long long dx = static_cast<long long>(px) - x, dy = static_cast<long long>(py) - y;
        // Testing the box first keeps the squares below small, whatever coordinates the record
        // holds.
        if (std::llabs(dx) > 40 || std::llabs(dy) > 40)
            return false;
        d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        return true;
    };
    for (int i = 1; i < static_cast<int>(b.lights.size()); ++i) {
        double d = 0.0;
        // The strict comparison leaves a tie with the earlier light.
        if (near(b.lights[static_cast<size_t>(i)].x, b.lights[static_cast<size_t>(i)].y, d) && d < best) {
            best = d;
            hot.record = i;
        }
    }
    if (isLight(b, selected)) {
        const LightSourceParam& l = b.lights[static_cast<size_t>(selected)];
        double d = 0.0;
        // A point light offers no target to grab. For the other kinds the target must be strictly
        // nearer than the best light, so a target lying exactly on its light yields the light.
        if (l.kind != LightSourceParam::Point && near(l.targetX, l.targetY, d) && d < best) {
            hot.record = selected;
            hot.target = true;
        }
    }
    return hot;
}

int stripImage(float azimuth)
{
    static constexpr int kImages[8] = {1, 6, 2, 4, 0, 5, 3, 7};
    // The lower bound keeps the sector from going negative, which would index before the table;
    // the upper bound keeps the conversion to int in range.
    const float a = std::isfinite(azimuth) ? std::clamp(azimuth, -22.0f, 1.0e6f) : 0.0f;
    // The factor is 1/45, so each sector spans 45 degrees, shifted by 22: azimuth 0 gives sector 0
    // and image 1, 90 gives sector 2 and image 2, and 350 gives sector 8, which wraps to 0.
    const int sector = static_cast<int>((a + 22.0f) * 0.022222223f);
    return kImages[sector % 8];
}

// The weights add up to 256, so the shift brings the sum back to 0..65535. Full green gives 38655
// and is not dark; full red gives 19455 and is.
bool isDark(const ColorWRGB& c) { return ((76u * c.red + 151u * c.green + 29u * c.blue) >> 8) <= 32768u; }

std::array<PanelPoint, 12> targetMarker(int cx, int cy, int e)
{
    // Arm 6 gives h = 1 and arm 8 gives h = 2. The corners run clockwise on the screen from the
    // top left of the upper arm, and a polygon drawn from them depends on that order.
    const int h = e / 4;
    return {{{cx - h, cy - e},
             {cx + h, cy - e},
             {cx + h, cy - h},
             {cx + e, cy - h},
             {cx + e, cy + h},
             {cx + h, cy + h},
             {cx + h, cy + e},
             {cx - h, cy + e},
             {cx - h, cy + h},
             {cx - e, cy + h},
             {cx - e, cy - h},
             {cx - h, cy - h}}};
}

std::vector<DashPixel> aimingLine(PanelPoint from, PanelPoint to)
{
    std::vector<DashPixel> line;
    const int dx = to.x - from.x, dy = to.y - from.y;
    const int n = std::max(std::abs(dx), std::abs(dy));
    // Also guards the divisions by n below.
    if (n == 0)
        return line;
    line.reserve(static_cast<size_t>(n) + 1);
    // Both ends are included, which makes n + 1 pixels. From (0, 0) to (8, 4), step 5 is (5, 2)
    // and falls in the second dash, which is not black.
    for (int i = 0; i <= n; ++i)
        line.push_back({{from.x + dx * i / n, from.y + dy * i / n}, (i / 4) % 2 == 0});
    return line;
}

PanelPoint farMoved(PanelPoint a, PanelPoint b, int S)
{
    const auto outside = [S](int v) { return v < -1000 || v > S + 1000; };
    if (!outside(b.x) && !outside(b.y))
        return b;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (std::fabs(dx) >= std::fabs(dy)) {
        // As dx is the longer difference, zero here means both points coincide and there is no
        // direction to follow. In the other branch dy is longer than dx and so cannot be zero.
        if (dx == 0.0)
            return b;
        // With S 200, a (100, 100) and b (3000, 1550), x becomes 15200 and y becomes 100 + 1450 x
        // 15100 / 2900 = 7650, which keeps the slope.
        const double x = b.x < 0 ? -15000.0 : double(S) + 15000.0;
        return {int(x), int(a.y + dy * (x - a.x) / dx)};
    }
    const double y = b.y < 0 ? -15000.0 : double(S) + 15000.0;
    return {int(a.x + dx * (y - a.y) / dy), int(y)};
}

namespace {

struct Vec {
    double x, y, z;
};
Vec operator*(double k, Vec v) { return {k * v.x, k * v.y, k * v.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector without length becomes straight down, so a light at height 0 whose target is its own
// place still has an axis.
Vec unit(Vec v)
{
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return n > 0.0 ? (1.0 / n) * v : Vec{0, 0, -1};
}
// Far beyond any panel, still inside int.
int toPixel(double v) { return int(std::clamp(std::round(v), -1.0e8, 1.0e8)); }
constexpr double kDegree = 0.017453292519943295;

// Where a ray from (p, hz) along d meets the image plane; a ray pointing
// away counts as one barely pointing at it.
PanelPoint onPlane(PanelPoint p, double hz, Vec d)
{
    // The replacement also keeps the division finite: at height 50 a ray with z = -0.5 travels 100
    // lengths, and one pointing up travels 5,000,000 and lands far out.
    const double dz = d.z < 0.0 ? d.z : -0.00001;
    const double t = hz / -dz;
    return {toPixel(p.x + t * d.x), toPixel(p.y + t * d.y)};
}

std::vector<Segment> spotOutline(const LightSourceParam& l, PanelPoint p, PanelPoint t, double hz, int S)
{
    // Panel x right, y down, z up.
    const Vec axis = unit({double(t.x - p.x), double(t.y - p.y), -hz});
    // Ray 0 leans from the axis towards straight up (the flattest, which
    // reaches farthest), ray 16 away from it (the steepest, nearest the
    // light), so both ways start from the near side.
    const Vec up = Vec{0, 0, 1} + (-axis.z) * axis;
    // For an axis pointing straight down the projection of "up" vanishes and any perpendicular
    // will do, so x is taken.
    const Vec u = (std::fabs(up.x) + std::fabs(up.y) + std::fabs(up.z) < 1e-12) ? Vec{1, 0, 0} : unit(up);
    const Vec v = cross(axis, u);
    // The halving is done in integers: a spread of 45 gives a half angle of 22 degrees.
    const double half = double(std::clamp(l.spreadAngle, 0, 180) / 2) * kDegree;
    Vec rays[32];
    for (int k = 0; k < 32; ++k) {
        const double a = k * 11.25 * kDegree;
        rays[k] = std::cos(half) * axis + std::sin(half) * (std::cos(a) * u + std::sin(a) * v);
    }
    const auto inside = [S](PanelPoint q) { return q.x >= 0 && q.x < S && q.y >= 0 && q.y < S; };
    std::vector<Segment> out;
    // One pass goes from ray 16 up through 31 to 0, the other from 16 down to 0, so together they
    // can cover all 32 edges. Each pass stops at the first ray that points level or up, or lands
    // off the panel. The edge that crosses the border is still drawn, because only its starting
    // point is tested.
    for (int way : {1, -1}) {
        for (int n = 0; n < 16; ++n) {
            const int first = (16 + way * n + 32) % 32, second = (16 + way * (n + 1) + 32) % 32;
            if (rays[first].z >= 0.0)
                break;
            const PanelPoint a = onPlane(p, hz, rays[first]);
            if (!inside(a))
                break;
            out.push_back({a, farMoved(a, onPlane(p, hz, rays[second]), S)});
        }
    }
    return out;
}

std::vector<Segment> bandOutline(const LightSourceParam& l, PanelPoint p, double hz, int S, int D)
{
    const double tilt = double(std::isfinite(l.tilt) ? l.tilt : 0.0f);
    const double az = double(std::isfinite(l.azimuth) ? l.azimuth : 0.0f) * kDegree;
    // Distances along the ground from the light's foot; a ray at or past
    // the horizon reaches far out.
    const auto reach = [hz](double degrees) {
        if (degrees >= 89.99)
            return 1.0e7;
        return hz * std::tan(degrees * kDegree);
    };
    // The band spans 22.5 degrees either side of the tilt: at height 100 and tilt 45 it runs from
    // about 41 to 241. A tilt under 22.5 makes the near distance negative, which puts that edge
    // behind the light's foot.
    const double nearD = reach(tilt - 22.5), farD = reach(tilt + 22.5);
    // Half the width, as bandWidth is a percentage of D: D 200 and bandWidth 25 give 12 after the
    // integer halving, and then 24 pixels.
    const double w = double(static_cast<long long>(D) * (std::clamp(l.bandWidth, 0, 1 << 20) / 2) / 100);
    // Azimuth 0 points up the panel and 90 to the right, as y grows downwards.
    const Vec fwd{std::sin(az), -std::cos(az), 0}, side{std::cos(az), std::sin(az), 0};
    const auto corner = [&](double f, double s) {
        return PanelPoint{toPixel(p.x + f * fwd.x + s * side.x), toPixel(p.y + f * fwd.y + s * side.y)};
    };
    const PanelPoint c[4] = {corner(nearD, -w), corner(farD, -w), corner(farD, w), corner(nearD, w)};
    std::vector<Segment> out;
    for (int k = 0; k < 4; ++k)
        out.push_back({c[k], farMoved(c[k], c[(k + 1) % 4], S)});
    return out;
}

std::vector<Segment> circleOutline(PanelPoint p, double r, int S)
{
    std::vector<Segment> out;
    const auto at = [&](int k) {
        const double a = k * 11.25 * kDegree;
        return PanelPoint{toPixel(p.x + r * std::cos(a)), toPixel(p.y + r * std::sin(a))};
    };
    // at(32) is a full turn, so the last segment closes the circle.
    for (int k = 0; k < 32; ++k) {
        const PanelPoint a = at(k);
        out.push_back({a, farMoved(a, at(k + 1), S)});
    }
    return out;
}

} // namespace

std::vector<Segment> litOutline(const LightSourceParam& l, int S, int R, int D)
{
    const PanelPoint p = toPanel(l.x, l.y, S, R);
    // The height is scaled like a coordinate and truncated to whole pixels: R 80 and height 500
    // give 40. The band's direction comes from the stored tilt and azimuth, so these must be
    // derived before the outline is asked for.
    const double hz = double(static_cast<long long>(R) * l.height / 1000);
    switch (l.kind) {
    case LightSourceParam::Spotlight:
        return spotOutline(l, p, toPanel(l.targetX, l.targetY, S, R), hz, S);
    case LightSourceParam::Parallel:
        return bandOutline(l, p, hz, S, D);
    case LightSourceParam::Point:
        return circleOutline(p, hz, S);
    default:
        return {};
    }
}

bool addLightAt(FilterLightingParam& b, int& selected, int x, int y, bool shift, const LightPanelScale& panel)
{
    if (b.lights.empty())
        b.lights.push_back(FilterLightingParam::placeholder());
    // The size includes the placeholder, so the list is full at 101 records, which is 100 lights.
    if (static_cast<int>(b.lights.size()) > FilterLightingParam::kMaxLights)
        return false;
    // A copy and not a reference, because push_back may move the list's storage.
    LightSourceParam l = b.lights[static_cast<size_t>(isLight(b, selected) ? selected : 0)];
    // Must run before l.x and l.y are overwritten, since the offset is measured from the old
    // place.
    if (shift) {
        l.targetX = moved(l.targetX, x, l.x);
        l.targetY = moved(l.targetY, y, l.y);
    }
    l.x = x;
    l.y = y;
    l.index = static_cast<int32_t>(b.lights.size());
    DeriveLight(l, panel);
    b.lights.push_back(l);
    selected = static_cast<int>(b.lights.size()) - 1;
    return true;
}

void dragTo(FilterLightingParam& b, const Hot& hot, int x, int y, bool shift, const LightPanelScale& panel)
{
    if (!isLight(b, hot.record))
        return;
    LightSourceParam& l = b.lights[static_cast<size_t>(hot.record)];
    // Held before the offset is taken, so with Shift the target moves only as far as the light
    // really does.
    x = std::clamp(x, -1000, 1000);
    y = std::clamp(y, -1000, 1000);
    if (hot.target) {
        l.targetX = x;
        l.targetY = y;
    } else {
        if (shift) {
            l.targetX = moved(l.targetX, x, l.x);
            l.targetY = moved(l.targetY, y, l.y);
        }
        l.x = x;
        l.y = y;
    }
    DeriveLight(l, panel);
}

void removeHot(FilterLightingParam& b, const Hot& hot, int& selected, const LightPanelScale& panel)
{
    if (hot.target) {
        // A hot target belongs to the selected light, so selected is used here and not hot.record.
        if (!isLight(b, selected))
            return;
        LightSourceParam& l = b.lights[static_cast<size_t>(selected)];
        l.targetX = l.targetY = 0;
        DeriveLight(l, panel);
        return;
    }
    if (!isLight(b, hot.record))
        return;
    b.lights.erase(b.lights.begin() + hot.record);
    // Keeps each index equal to its position, as addLightAt and the preset loader set it.
    for (size_t i = 0; i < b.lights.size(); ++i)
        b.lights[i].index = static_cast<int32_t>(i);
    // Removing the last record while it is selected moves the selection to the one before; once
    // only the placeholder remains, selected is 0, which means no light.
    if (selected >= static_cast<int>(b.lights.size()))
        selected = static_cast<int>(b.lights.size()) - 1;
}

} // namespace QV::LightingPanel
