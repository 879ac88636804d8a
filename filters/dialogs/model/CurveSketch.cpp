/*
 * Works out the preview lines of the curved-surface effects as integer points for an area of w by
 * h. sketch picks the function for the tag; each one limits its parameters, lays out a straight
 * grid or cross, moves its points and returns a new Drawing. Spherize and ripple share radialGrid,
 * zigzag and eddy share rotatedCross, and each passes in just its own distance or angle function.
 * The quarter ripple, pipe and raster move their points themselves. No state survives a call, so
 * the functions can be called in any order.
 */
#include "filters/dialogs/model/CurveSketch.h"

#include <algorithm>
#include <cmath>

#include "filters/dialogs/model/DeformEngineFactory.h"
#include "filters/engines/deform/RadialMapping.h"

namespace QV::CurveSketch {
namespace {

using RadialMapping::rad;
using Vec = RadialMapping::Vec<double>;
using Grid = std::vector<std::vector<Pt>>;   // [i][j]: row i, column j

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. NaN is the one value unequal to itself, and it
// becomes kInvalid because converting it to int is undefined.
int truncated(double v)
{
    // Far points are clipped when drawn; the clamp keeps the conversion defined.
    if (!(v == v))
        return kInvalid;
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

int roundedAway(double v)
{
    if (!(v == v))
        return kInvalid;
    v = std::clamp(v, -1.0e6, 1.0e6);
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, and shapes that are symmetric
    // about zero stay so.
    return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

// The column sets x and the row sets y. The 25 points enclose 24 cells, so the grid spans 24 *
// step from its origin at (0, 0).
Grid squareGrid(int step)
{
    Grid g(kGridPoints, std::vector<Pt>(kGridPoints));
    for (int i = 0; i < kGridPoints; ++i)
        for (int j = 0; j < kGridPoints; ++j)
            g[i][j] = {j * step, i * step};
    return g;
}

// c serves as both centre coordinates and radius. The test is strict: a point exactly on the rim
// counts as outside and stays where it is.
bool inCircle(Pt p, int c)
{
    const double dx = p.x - c, dy = p.y - c;
    return std::sqrt(dx * dx + dy * dy) < c;
}

// Rows then columns of the grid, moved by (dx, dy).
void addGrid(Drawing& d, const Grid& g, int dx, int dy)
{
    // An invalid point passes through unmoved, because adding dx would turn the marker into an
    // ordinary coordinate.
    auto shifted = [&](Pt p) { return p.x == kInvalid ? p : Pt{p.x + dx, p.y + dy}; };
    for (int i = 0; i < kGridPoints; ++i) {
        Polyline row;
        for (int j = 0; j < kGridPoints; ++j)
            row.push_back(shifted(g[i][j]));
        d.lines.push_back(row);
    }
    for (int j = 0; j < kGridPoints; ++j) {
        Polyline column;
        for (int i = 0; i < kGridPoints; ++i)
            column.push_back(shifted(g[i][j]));
        d.lines.push_back(column);
    }
}

// The spherize and ripple grid: points inside the circle move to the
// centre less the mapping's offset.
template <typename F>
Drawing radialGrid(bool moves, int w, int h, F newDistance)
{
    // The integer division makes the side a multiple of 24, so cells are equal. For 200 x 150, a
    // is 6, S is 144 and c is 72, and the grid is later shifted by (25, 0). Below 24 pixels a is
    // 0, all points coincide, and the c > 0 test below skips the mapping.
    const int a = std::min(w, h) / 24, S = 24 * a, c = S / 2;
    Grid g = squareGrid(a);
    if (moves && c > 0) {
        for (auto& row : g)
            for (Pt& p : row) {
                if (!inCircle(p, c))
                    continue;
                const Vec o = RadialMapping::radialOffset<double>(p.x, p.y, c, c, newDistance);
                p = {truncated(c - o.x), truncated(c - o.y)};
            }
    }
    Drawing d;
    addGrid(d, g, (w - S - 6) / 2, (h - S - 6) / 2);
    return d;
}

// The zigzag and eddy cross: points inside the circle turn about its centre.
template <typename F>
Drawing rotatedCross(bool moves, int w, int h, F theta)
{
    // The cross is based on the longer side. With L = 206 the centre is 100, and the points 1 to
    // 199 of each line lie inside the circle and turn. With L below 8, c is not positive and the
    // cross stays straight.
    const int L = std::max(w, h), c = (L - 6) / 2;
    Polyline vertical, horizontal;
    for (int k = 0; k < L; ++k) {
        vertical.push_back({c, k});
        horizontal.push_back({k, c});
    }
    if (moves && c > 0) {
        for (Polyline* line : {&vertical, &horizontal})
            for (Pt& p : *line) {
                if (!inCircle(p, c))
                    continue;
                const Vec o = RadialMapping::rotatedOffset<double>(p.x, p.y, c, c, theta);
                p = {truncated(c - o.x), truncated(c - o.y)};
            }
    }
    Drawing d;
    d.lines.push_back(vertical);
    d.lines.push_back(horizontal);
    return d;
}

// The pipe's remapping of a distance across its axis.
double acrossPipe(double d, double half, int curvature)
{
    // Both cases would divide by zero further down: a curvature of 0 makes k and its sine 0, and
    // half is a divisor in both formulas.
    if (curvature == 0 || half == 0.0)
        return d;
    const double k = 0.9 * curvature, sk = std::sin(rad(k));
    // Negative curvature draws inner points towards the axis. At -100, k is -90 and sk is -1, so a
    // distance of half / 2 becomes a third of half. The edges d = half and d = -half map to
    // themselves.
    if (curvature < 0)
        return half * RadialMapping::deg(RadialMapping::asinClamped(d / half * sk)) / k;
    // Positive curvature pushes inner points outwards. At 100, sk is 1 and a distance of half / 2
    // becomes about 0.71 * half. Dividing by the sine at the edge keeps the edges fixed here too.
    return half * std::sin(rad(90.0 * (d / half) * sk)) / std::sin(rad(90.0 * sk));
}

} // namespace

// 625 is the 25 x 25 grid with each point counted once, although addGrid puts it in both a row and
// a column. Four times the longer side matches raster's two lines of 2 * L points. An area of 200
// x 100 gives 800.
int pointCapacity(int w, int h) { return std::max(625, 4 * std::max(w, h)); }

Drawing spherize(const CurveSpherizeParam& r, int w, int h)
{
    // A shape outside the list gives -1, which leaves the grid straight instead of passing an
    // unknown code to the mapping.
    const int shape = DeformEngineFactory::spherizeShapeCode(r.shape);
    const int strength = -std::clamp(r.strength, -100, 100);
    return radialGrid(r.strength != 0 && shape >= 0, w, h, [&](double dist, double R) {
        return RadialMapping::spherizeDistance(shape, strength, dist / R, R);
    });
}

Drawing ripple(const CurveRippleParam& r, int w, int h)
{
    // Multiplying before dividing keeps the steps: strength 1 gives 1, 50 gives 11 and 100 gives
    // 21. The + 1 keeps a weak ripple from vanishing.
    const int f = std::clamp(r.strength, 1, 100) * 20 / 100 + 1;
    const int waves = std::clamp(r.waves, 1, 30);
    return radialGrid(r.strength != 0, w, h, [&](double dist, double R) {
        // The fade falls from 1 at the centre to 0 at the rim, so moved points meet the unmoved
        // ones outside the circle without a jump. The minus sign and the 180 degrees cancel, so
        // the wave starts outwards from the centre.
        const double fade = std::cos(rad(90.0 * dist / R));
        return dist + fade * (-f * std::sin(rad(360.0 * waves * dist / R + 180.0)));
    });
}

Drawing rippleQuarter(const CurveRippleQuarterParam& r, int w, int h)
{
    // Dividing by 20 while the grid has 24 cells makes it overrun the longer side: 200 pixels give
    // b = 10 and a grid of 240.
    const int b = std::max(w, h) / 20;
    Grid g = squareGrid(b);
    // The diagonal of a square of 25 cells, one more than the grid has. The farthest point
    // therefore stays below D and the fade below stays positive.
    const double D = std::sqrt(2.0 * (25.0 * b) * (25.0 * b));
    const int waves = std::clamp(r.waves, 1, 30);
    const double gain = 1.0 + 0.2 * std::clamp(r.strength, 1, 100);
    if (r.strength != 0 && D > 0.0) {
        for (auto& row : g)
            for (Pt& p : row) {
                const Vec v{double(p.x), double(p.y)};
                const double dist = std::sqrt(v.x * v.x + v.y * v.y);
                // The origin has no direction to move along, so it stays as the fixed corner.
                if (dist == 0.0)
                    continue;
                const double rho = dist - std::cos(rad(90.0 * dist / D)) *
                                              std::sin(rad(dist * (180.0 + 360.0 * waves) / D)) * gain;
                const Vec o = RadialMapping::alongDirection(v, dist, rho);
                p = {truncated(o.x), truncated(o.y)};
            }
    }
    // The corner's mirror: 1 bottom left, 2 top right, 3 bottom right.
    const bool flipY = r.corner == 1 || r.corner == 3, flipX = r.corner == 2 || r.corner == 3;
    // Mirroring comes last because the distances above are measured from the top left corner.
    // Doing it earlier would centre the ripple on the wrong one.
    for (auto& row : g)
        for (Pt& p : row) {
            if (flipX)
                p.x = w - p.x;
            if (flipY)
                p.y = h - p.y;
        }
    Drawing d;
    addGrid(d, g, 0, 0);
    return d;
}

Drawing zigzag(const CurveZigzagParam& r, int w, int h)
{
    const int angle = -std::clamp(r.angle, -360, 360), waves = std::clamp(r.waves, 1, 30);
    return rotatedCross(r.angle != 0, w, h,
                        [&](double dist, double R) { return RadialMapping::zigzagAngle(dist, R, angle, waves); });
}

Drawing eddy(const CurveEddyParam& r, int w, int h)
{
    // The limit allows ten whole turns either way. The sign is reversed before the angle reaches
    // the mapping, as in zigzag.
    const int angle = -std::clamp(r.angle, -3600, 3600);
    return rotatedCross(r.angle != 0, w, h,
                        [&](double dist, double R) { return RadialMapping::eddyAngle(dist, R, angle); });
}

Drawing pipe(const CurvePipeParam& r, int w, int h)
{
    const int a = std::min(w, h) / 24, S = 24 * a;
    const double half = S / 2.0;
    const int curvature = std::clamp(r.curvature, -100, 100), viewpoint = std::clamp(r.viewpoint, -100, 100);
    const bool vertical = r.direction == 1;
    Grid g = squareGrid(a);
    for (auto& row : g)
        for (Pt& p : row) {
            // Distances are measured from the centre with the sign reversed, and subtracting from
            // half at the end turns them back into coordinates.
            const double fx = half - p.x, fy = half - p.y;
            const double across = acrossPipe(vertical ? fx : fy, half, curvature);
            const double q = half * half - across * across;
            // The root is the height of a half circle over the pipe's width, which bends straight
            // lines into arcs. With half = 72 and viewpoint 50 the shift is 36 on the axis and 0
            // at the edges. The q > 0 test keeps rounding at the edge from giving the root of a
            // negative number.
            const double along = (vertical ? fy : fx) + (q > 0.0 ? std::sqrt(q) : 0.0) * viewpoint * 0.01;
            const double X = vertical ? across : along, Y = vertical ? along : across;
            p = {roundedAway(half - X), roundedAway(half - Y)};
        }
    const int dx = (w - S - 6) / 2, dy = (h - S - 6) / 2;
    Drawing d;
    if (r.wall != 0 && viewpoint != 0) {
        // A positive viewpoint shifts points towards smaller coordinates, which bares the far
        // edge, so the wall lies along the last row or column. A negative one bares the first.
        const int edge = viewpoint > 0 ? kGridPoints - 1 : 0;
        for (int k = 0; k < kGridPoints; ++k) {
            const Pt p = vertical ? g[edge][k] : g[k][edge];
            d.wall.push_back({p.x + dx, p.y + dy});
        }
        // Repeating the first point closes the outline with a straight chord between the ends of
        // the arc.
        d.wall.push_back(d.wall.front());
    }
    // Columns (rows) bent past the edge would be drawn folded back: left out.
    if (curvature > 0 && viewpoint != 0) {
        for (int k = 0; k < kGridPoints; ++k) {
            bool out = false;
            for (int m = 0; m < kGridPoints; ++m) {
                const Pt p = vertical ? g[k][m] : g[m][k];
                const int v = vertical ? p.y : p.x;
                out = out || v < 0 || v > S;
            }
            // One point outside drops the whole line, and the crossing lines lose their segments
            // there too. At viewpoint 100 with a vertical pipe, the middle of each row rises by
            // half the side, so rows 0 to 11 go and row 12 just touches 0.
            if (out)
                for (int m = 0; m < kGridPoints; ++m)
                    (vertical ? g[k][m] : g[m][k]).x = kInvalid;
        }
    }
    addGrid(d, g, dx, dy);
    return d;
}

Drawing raster(const CurveRasterParam& r, int w, int h)
{
    const int L = std::max(w, h), c = (L - 6) / 2, s = L - 6;
    Polyline vertical, horizontal;
    // Each line has 2 * L points and starts L / 2 before the area, so it still crosses the area
    // after stretching and shifting. L = 200 runs from -100 to 299.
    for (int k = 0; k < 2 * L; ++k) {
        vertical.push_back({c, k - L / 2});
        horizontal.push_back({k - L / 2, c});
    }
    const bool vOn = r.verticalOn != 0, hOn = r.horizontalOn != 0;
    // Paired as the engine pairs them: the horizontal displacement takes the
    // vertical wave's width throughout, the vertical one the horizontal's.
    const int vw = std::clamp(r.verticalWidth, 1, 100), hw = std::clamp(r.horizontalWidth, 1, 100);
    const int vc = std::clamp(r.verticalCount, 1, 10), hc = std::clamp(r.horizontalCount, 1, 10);
    // Stretching by twice the width and subtracting it once widens the range evenly: without the
    // sine, 0 goes to -vw and s to s + vw. The wave's height is a third of the width in whole
    // numbers, so widths 1 and 2 give no wave. When both switches are on, the second step reads
    // the x that the first has already moved.
    auto move = [&](Pt& p) {
        double x = p.x, y = p.y;
        if (vOn)
            x = x * (s + 2.0 * vw) / s - (std::sin(rad(y * vc * 180.0 / s)) * (vw / 3) + vw);
        if (hOn)
            y = y * (s + 2.0 * hw) / s - (std::sin(rad(x * hc * 180.0 / s)) * (hw / 3) + hw);
        p = {truncated(x), truncated(y)};
    };
    // s is a divisor in move, so areas whose longer side is 6 or less keep straight lines.
    if (s > 0) {
        // With one switch on, only its own line is moved. The other would merely slide along
        // itself.
        if (vOn)
            std::for_each(vertical.begin(), vertical.end(), move);
        if (hOn)
            std::for_each(horizontal.begin(), horizontal.end(), move);
    }
    Drawing d;
    d.lines.push_back(vertical);
    d.lines.push_back(horizontal);
    return d;
}

Drawing sketch(const CurveRecordSet& records, int32_t tag, int w, int h)
{
    switch (tag) {
    case CurveTag::Spherize:
        return spherize(records.spherize, w, h);
    case CurveTag::Ripple:
        return ripple(records.ripple, w, h);
    case CurveTag::RippleQuarter:
        return rippleQuarter(records.quarter, w, h);
    case CurveTag::Zigzag:
        return zigzag(records.zigzag, w, h);
    case CurveTag::Eddy:
        return eddy(records.eddy, w, h);
    case CurveTag::Pipe:
        return pipe(records.pipe, w, h);
    case CurveTag::Raster:
        return raster(records.raster, w, h);
    default:
        return {};
    }
}

} // namespace QV::CurveSketch
