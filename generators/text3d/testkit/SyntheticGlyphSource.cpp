/*
 * Builds glyph outlines from fixed rectangles and circles, so that tests can work out widths,
 * walls and points by hand. measure and outline take the advance from the same cellWidth, which
 * keeps the measured text width equal to the sum of the pen steps. Both ignore the size, fail for
 * an empty or missing face name, and count their calls, failed ones included.
 */
#include "generators/text3d/testkit/SyntheticGlyphSource.h"

#include <cmath>

#include "ui/palettes/text/GlyphOutline.h"

namespace QV {

namespace {

constexpr int32_t kUnit = 65536;

CPOINT at(double x, double y) { return {int32_t(std::lround(x * kUnit)), int32_t(std::lround(y * kUnit))}; }

// A straight piece: its first two and last two points coincide.
void lineTo(CPOINTS& c, double x, double y)
{
    // Copied before the pushes, because growing the vector would invalidate a reference to its
    // last point. The contour must already have a start point.
    const CPOINT from = c.back();
    c.push_back(from);
    c.push_back(at(x, y));
    c.push_back(at(x, y));
}

// A closed rectangle; reversed for a hole.
void rectangle(FontGlyph& g, double l, double t, double r, double b, bool reversed)
{
    // Ends as 13 points, the start and four sides of three, with the last equal to the first, so
    // no closing wall is added.
    CPOINTS& c = *g.Add();
    c.push_back(at(l, t));
    if (!reversed) {
        lineTo(c, r, t);
        lineTo(c, r, b);
        lineTo(c, l, b);
    } else {
        lineTo(c, l, b);
        lineTo(c, r, b);
        lineTo(c, r, t);
    }
    lineTo(c, l, t);
}

// A circle of four cubic quarters.
void circle(FontGlyph& g, double cx, double cy, double radius, bool reversed)
{
    // The usual control distance for approximating a quarter circle by one cubic.
    const double k = 0.5523 * radius;
    CPOINTS& c = *g.Add();
    // Flipping the sign of y runs the circle the other way round from the same start, which makes
    // it a hole.
    const double s = reversed ? -1 : 1;
    c.push_back(at(cx + radius, cy));
    const double pts[4][6] = {
        {cx + radius, cy + s * k, cx + k, cy + s * radius, cx, cy + s * radius},
        {cx - k, cy + s * radius, cx - radius, cy + s * k, cx - radius, cy},
        {cx - radius, cy - s * k, cx - k, cy - s * radius, cx, cy - s * radius},
        {cx + k, cy - s * radius, cx + radius, cy - s * k, cx + radius, cy},
    };
    for (const auto& q : pts) {
        c.push_back(at(q[0], q[1]));
        c.push_back(at(q[2], q[3]));
        c.push_back(at(q[4], q[5]));
    }
}

// Leans the glyph right by a quarter of the height above y = 120: a point at y = 20 moves by 25
// units. The cell width stays.
void shear(FontGlyph& g)
{
    for (int i = 0; i < g.GetSize(); ++i)
        for (CPOINT& p : *g.GetAt(i))
            p.x += (SyntheticGlyphSource::kHeight * kUnit - p.y) / 4;
}

} // namespace

int32_t SyntheticGlyphSource::cellWidth(uint32_t code)
{
    if (code > 0xFF)
        return 120;
    switch (code) {
    case ' ':
        return 50;
    case 'O':
    case 'o':
        return 100;
    case 'T':
        return 90;
    case 'I':
        return 40;
    default:
        return 60;
    }
}

bool SyntheticGlyphSource::measure(const std::string& face, int, uint32_t code, int32_t& width, int32_t& height)
{
    ++measures;
    if (face.empty() || face == missingFace)
        return false;
    width = cellWidth(code);
    height = kHeight;
    return true;
}

bool SyntheticGlyphSource::outline(const std::string& face, int, bool italic, uint32_t code, FontGlyph& g,
                                   int32_t& cell)
{
    ++outlines;
    // Cleared before the face is checked, so a failed call can't leave an earlier glyph behind.
    g.RemoveAll();
    if (face.empty() || face == missingFace)
        return false;
    cell = cellWidth(code);
    if (code > 0xFF) {
        rectangle(g, 10, 20, 110, 110, false);
    } else {
        switch (code) {
        case ' ':
            break;
        case 'O':
            rectangle(g, 10, 20, 90, 110, false);
            rectangle(g, 30, 40, 70, 90, true);
            break;
        case 'o':
            circle(g, 50, 65, 40, false);
            circle(g, 50, 65, 20, true);
            break;
        case 'T':
            rectangle(g, 5, 20, 85, 40, false);
            // Touches the crossbar at y = 40 but stays a contour of its own, so the shared edge
            // gives walls from both.
            rectangle(g, 35, 40, 55, 110, false);
            break;
        case 'I': {
            // Open: the last side is the closing wall's.
            CPOINTS& c = *g.Add();
            c.push_back(at(10, 20));
            lineTo(c, 30, 20);
            lineTo(c, 30, 110);
            lineTo(c, 10, 110);
            break;
        }
        default:
            // The code varies the bar's top between 30 and 60, so different letters differ: 'A' is
            // 65, 65 % 7 is 2, and the top is 40.
            rectangle(g, 10, 30 + (code % 7) * 5, 50, 110, false);
            break;
        }
    }
    if (italic)
        shear(g);
    return true;
}

} // namespace QV
