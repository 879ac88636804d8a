/*
 * Collects clicked vertices and turns them into a coverage mask, either filled or stroked as a
 * thick line. Both masks take the same path: the contours are united into bounds, moved to the
 * origin, filled, compacted and placed back with an offset. While the path grows, the feedback
 * list holds one line stroke per segment, owned through raw pointers that removeLastPoint deletes.
 * A path that covers nothing leaves the caller's mask pointer as it was, so it must be set
 * beforehand.
 */
#include "engine/tools/shapes/FormPolygon.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/geometry/raster/StrokeOutline.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

namespace {

void formPolygonAddLine(Array<GStroke*>& list, const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    std::unique_ptr<GStroke> line(new GStrokeLine(a, b));
    list.add(line.get());
    line.release();
}

// The whole-pixel corner of float bounds, checked as a mask size.
FBitmap16Bit* formPolygonMaskFor(const FRect& bounds)
{
    // Measured in double and tested before any cast to an integer. The negated form of the test
    // also rejects NaN, and the 1e9 limit keeps the corner in range for the later cast to int. A
    // span from 10.2 to 14.8 needs 4 + 1 = 5 pixels.
    const double w = std::floor(static_cast<double>(bounds.right) - static_cast<double>(bounds.left)) + 1;
    const double h = std::floor(static_cast<double>(bounds.bottom) - static_cast<double>(bounds.top)) + 1;
    if (!(w >= 1 && h >= 1 && w <= kMaxCoverageSide && h <= kMaxCoverageSide) ||
        !(std::fabs(bounds.left) < 1e9f && std::fabs(bounds.top) < 1e9f))
        throwError(ErrNoMemory);
    return newCheckedCoverageMask(static_cast<int64_t>(bounds.right - bounds.left) + 1,
                                  static_cast<int64_t>(bounds.bottom - bounds.top) + 1);
}

// The mask the contours are filled into, with the contours moved to its
// origin; null when they cover nothing.
std::unique_ptr<FBitmap16Bit> formPolygonMaskOf(TmpPolyPolygon<float>& contours, FRect& bounds)
{
    for (int i = 0; i < contours.count(); ++i)
        bounds.unite(contours[i].bounds());
    if (!bounds.isSet())
        return nullptr;
    contours.translate(TmpPoint<float>(-bounds.left, -bounds.top));
    return std::unique_ptr<FBitmap16Bit>(formPolygonMaskFor(bounds));
}

// The filled mask handed out, compacted and placed at the contours' corner.
void formPolygonPlaceMask(std::unique_ptr<FBitmap16Bit> m, const FRect& bounds, FBitmap*& mask)
{
    m->compact();
    m->setOffset(Point(static_cast<int>(bounds.left), static_cast<int>(bounds.top)));
    mask = m.release();
}

} // namespace

void Pinsel::FormBasePolygon::makeMask(void*, Pinsel*, FBitmap*& mask)
{
    TmpPolyPolygon<float> contours;
    renderPath(contours);
    FRect bounds;
    std::unique_ptr<FBitmap16Bit> m = formPolygonMaskOf(contours, bounds);
    if (!m)
        return;
    // All contours go in one call, so they act on each other under the fill rule, unlike the
    // stroked line below.
    fillPolyPolygon(*m, contours, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
    formPolygonPlaceMask(std::move(m), bounds, mask);
}

Pinsel::FormPolygon::FormPolygon() : points(0, 16) {}

Pinsel::FormPolygon::~FormPolygon() = default;

void Pinsel::FormPolygon::clearPoints() { points.clear(); }

int Pinsel::FormPolygon::previewPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list,
                                      uint8_t& clear)
{
    clear = 0;
    // Nothing to connect to yet: the list stays as it is and the index goes back unchanged.
    if (index <= 0 || points.count() == 0)
        return index;
    formPolygonAddLine(list, points[points.count() - 1], point);
    return list.count();
}

int Pinsel::FormPolygon::addPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list, uint8_t& clear)
{
    // Must run before the point joins the path, or the segment would start and end at the same
    // vertex. The qualified name bypasses overrides in derived classes.
    FormPolygon::previewPoint(point, index, list, clear);
    points.add(point);
    return points.count();
}

bool Pinsel::FormPolygon::removeLastPoint(Array<GStroke*>& list, TmpPoint<float>& point)
{
    for (int i = 0; i < list.count(); ++i)
        delete list[i];
    list.clear();
    int n = points.count();
    if (n == 0)
        return false;
    const TmpPoint<float> q = points[n - 1];
    --n;
    // Each distance is measured to the newest vertex, not to the neighbour. With x at 0, 30, 40
    // and 50, vertex 40 goes along with 50, while 30 is 20 away and stays; the strokes are then
    // redrawn up to it.
    while (n > 0) {
        const float dx = points[n - 1].x - q.x, dy = points[n - 1].y - q.y;
        if (std::sqrt(dx * dx + dy * dy) > kTakeBackRadius)
            break;
        --n;
    }
    points.remove(n, -1);
    if (n == 0)
        return false;
    for (int i = 1; i < n; ++i)
        formPolygonAddLine(list, points[i - 1], points[i]);
    point = points[n - 1];
    return true;
}

int Pinsel::FormPolygon::renderPath(TmpPolyPolygon<float>& out)
{
    out.add(points);
    return out.count();
}

Pinsel::FormPolygonLine::~FormPolygonLine() = default;

// Infinity and NaN count as 0, not as the maximum.
float Pinsel::FormPolygonLine::limitExtent(float v)
{
    if (!std::isfinite(v) || v < 0)
        return 0;
    return v > kMaxExtent ? kMaxExtent : v;
}

void Pinsel::FormPolygonLine::makeMask(void*, Pinsel*, FBitmap*& mask)
{
    if (!points.bounds().isSet())
        return;
    // Only the low byte is replaced; the other bits of extra survive. Setting it here means a
    // change of closedLine counts from the next mask on.
    points.extra = (points.extra & ~0xFF) | (closedLine ? 1 : 0);
    TmpPolyPolygon<float> outline;
    outlineStroke(outline, points, limitExtent(widthA), limitExtent(widthB), 0, 0);
    FRect bounds;
    std::unique_ptr<FBitmap16Bit> m = formPolygonMaskOf(outline, bounds);
    if (!m)
        return;
    // One contour at a time: overlapping pieces add up instead of cancelling.
    const ChannelValues full(ChannelValues::OneValue{}, 0xFFFF);
    for (int i = 0; i < outline.count(); ++i)
        fillPolygon(*m, outline[i], full, 0xFFFF, false, false);
    formPolygonPlaceMask(std::move(m), bounds, mask);
}

} // namespace QV
