/*
 * Works out the zoom dialog's schematic as polylines and draws nothing itself. streaks takes the
 * grid from samplePoints and asks streak for a line at each point, leaving out empty ones. streak
 * sanitises the record, compares the sample's distance with the clear circle, and builds a
 * straight line, a tilted line or an arc. trackClear goes the other way, from a pointer position
 * to a clear ratio.
 */
#include "filters/dialogs/model/ZoomSchematic.h"

#include <algorithm>
#include <cmath>

namespace QV::ZoomSchematic {

namespace {

constexpr double kDegree = 0.01745329277777778;

double degreesOf(int dx, int dy)
{
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // An angle of 0 is skipped because the next line divides by it.
    if (a != 0.0)
        a = 180.0 / (3.1415927410125732 / a);
    if (a < 0.0)
        a += 360.0;
    return a;
}

// The clamp comes first because casting a double outside int's range is undefined.
int px(double v) { return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)); }

} // namespace

double radiusOf(int side) { return std::max(side * 0.5 - 1.0, 1.0); }

int clearRadius(int32_t clear, double radius) { return px(std::clamp(clear, 0, 100) * radius * 0.01); }

int32_t trackClear(Pt c, Pt p, double radius)
{
    const double dx = c.x - p.x, dy = c.y - p.y;
    const double r = std::min(std::sqrt(dx * dx + dy * dy) / std::max(radius, 1.0), 1.0);
    // The value is cut, not rounded: 0.999 gives 99, and 100 needs a pointer on or beyond the
    // radius.
    return static_cast<int32_t>(r * 100.0);
}

std::vector<Pt> samplePoints(Pt c, int side)
{
    std::vector<Pt> out;
    const int half = side / 2;
    for (int i = 0; 8 * i < half; ++i)
        for (int j = 0; 32 * j < half; ++j)
            for (int sx : {1, -1})
                for (int sy : {1, -1}) {
                    // Two grids, 8 by 32 pixels and its swap, are mirrored into the four
                    // quadrants.
                    out.push_back({c.x + sx * 8 * i, c.y + sy * 32 * j});
                    out.push_back({c.x + sx * 32 * j, c.y + sy * 8 * i});
                }
    return out;
}

Polyline streak(Pt c, int side, const FilterDashParam& record, Pt p)
{
    const FilterDashParam r = sanitize(record);
    const int clear = clearRadius(r.clearRatio, radiusOf(side));
    const int dx = c.x - p.x, dy = c.y - p.y;
    const double exact = std::sqrt(double(dx) * dx + double(dy) * dy);
    const int dist = static_cast<int>(exact);
    const double theta = degreesOf(dx, dy);
    Polyline line;
    if (r.shape == 0) {
        if (dist < clear)
            return line;
        const int half = std::max(side / 2, 1);
        // Integer division cuts at each step, so the order counts. With side 200, clear 49,
        // distance 89 and strength 50: 40 * 50 / 100 = 20, halved is 10, and 10 * 50 / 100 = 5.
        const int len = (dist - clear) * (half / 2) / half / 2 * r.strength / 100;
        const double t = theta * kDegree;
        if (r.angle == 0) {
            const int g = static_cast<int>(-len * std::cos(t)), h = static_cast<int>(-len * std::sin(t));
            line.push_back({p.x - g, p.y - h});
            // A length cut to 0 would give a line onto itself; the diagonal pixel gives it some
            // extent.
            line.push_back(g == 0 && h == 0 ? Pt{p.x + 1, p.y + 1} : Pt{p.x + g, p.y + h});
            return line;
        }
        // theta points from the sample to the centre, so the line starts at its inner end and the
        // steps lead outwards.
        float sx = static_cast<float>(p.x + len * std::cos(t)), sy = static_cast<float>(p.y + len * std::sin(t));
        line.push_back({px(sx), px(sy)});
        const double a = 2.0 * len * std::cos(t), b = 2.0 * len * std::sin(t);
        const double s = 0.125 * std::sqrt(a * a + b * b);
        // Eight steps of len / 4 add up to 2 * len, the untwisted line's length, but run in a
        // direction turned by the angle.
        const double psi = (theta - r.angle) * kDegree;
        const double stepX = s * std::cos(psi), stepY = s * std::sin(psi);
        for (int k = 0; k < 8; ++k) {
            sx = static_cast<float>(sx - stepX);
            sy = static_cast<float>(sy - stepY);
            if (stepX == 0.0 && stepY == 0.0)
                line.push_back({px(sx + 1.0), px(sy + 1.0)});
            else
                line.push_back({px(sx), px(sy)});
        }
        return line;
    }
    if (r.shape != 1 || dist <= clear)
        return line;
    // Stronger settings get more segments: 2 at strength 1, 6 at 50 and 11 at 100.
    const int n = (r.strength - 1) / 10 + 2;
    // Half of the arc lies on each side of theta.
    double alpha = theta - r.angle * 0.5;
    const double step = static_cast<double>(r.angle) / n;
    auto at = [&](double deg, double extra) {
        return Pt{px(c.x + exact * std::cos(deg * kDegree) + extra), px(c.y + exact * std::sin(deg * kDegree) + extra)};
    };
    Pt last = at(alpha, 0.0);
    line.push_back(last);
    for (int k = 0; k < n; ++k) {
        alpha += step;
        const Pt q = at(alpha, 0.0);
        // Two segments on one pixel still show: one pixel right and down.
        line.push_back(q == last ? at(alpha, 1.0) : q);
        // The unshifted point is kept, so the one-pixel shift does not add up along the arc.
        last = q;
    }
    return line;
}

std::vector<Polyline> streaks(Pt c, int side, const FilterDashParam& record)
{
    std::vector<Polyline> out;
    for (const Pt p : samplePoints(c, side)) {
        Polyline l = streak(c, side, record, p);
        if (!l.empty())
            out.push_back(std::move(l));
    }
    return out;
}

} // namespace QV::ZoomSchematic
