/*
 * Turns each feedback shape into one call on the sink, with its points already in whole screen
 * pixels. mapFeedbackShapes walks the list in order, and mapOneShape picks the primitive by the
 * shape's type code and sends every point through one ShapeMapping. Empty polygons, contours and
 * curves are dropped on the way, so the sink gets no empty point list.
 */
#include "engine/host/FeedbackShapeSink.h"

#include "engine/geometry/GStroke.h"
#include "engine/geometry/GStrokeBezier.h"
#include "engine/tiles/TruncatedInt.h"

namespace QV {

namespace {

// An anchored shape keeps its size on screen: its anchor is scaled but its points are not. With
// zoom 2, origin (5, 5) and anchor (10, 10), point (3, 4) maps to (28, 29); without the anchor it
// maps to (11, 13).
struct ShapeMapping {
    const GStroke& shape;
    Point origin;
    float zoom;

    Point operator()(const TmpPoint<float>& p) const
    {
        float x, y;
        if (shape.anchored) {
            x = p.x + zoom * shape.anchor.x;
            y = p.y + zoom * shape.anchor.y;
        } else {
            x = zoom * p.x;
            y = zoom * p.y;
        }
        // The origin is added before truncation, so the fraction is cut from the final coordinate.
        return Point(truncatedInt(x + static_cast<float>(origin.x)), truncatedInt(y + static_cast<float>(origin.y)));
    }
};

// The casts are unchecked: a shape's type code must match its real class.
void mapOneShape(const GStroke& shape, const Point& origin, float zoom, FeedbackShapeSink& sink)
{
    const ShapeMapping map{shape, origin, zoom};
    switch (shape.typeCode()) {
    case GStroke::TypeLine: {
        const auto& s = static_cast<const GStrokeLine&>(shape);
        sink.line(map(s.start), map(s.end));
        break;
    }
    case GStroke::TypeOval:
    case GStroke::TypeRect: {
        const auto& s = static_cast<const GStrokeFramed&>(shape);
        const Point a = map(TmpPoint<float>(s.rect.left, s.rect.top));
        const Point b = map(TmpPoint<float>(s.rect.right, s.rect.bottom));
        if (shape.typeCode() == GStroke::TypeOval)
            sink.ellipse(a.x, a.y, b.x, b.y, s.fill != 0);
        else
            sink.rectangle(a.x, a.y, b.x, b.y, s.fill != 0);
        break;
    }
    case GStroke::TypePolygon: {
        const auto& s = static_cast<const GStrokePolygon&>(shape);
        if (s.count() == 0)
            break;
        std::vector<Point> points;
        for (int i = 0; i < s.count(); ++i)
            points.push_back(map(s[i]));
        if (s.fill) {
            sink.polygon(points);
        } else {
            // A non-zero low byte in extra marks a closed outline. A polyline does not close
            // itself, so the first point is repeated; the filled case leaves closing to the sink's
            // polygon.
            if (s.extra & 0xFF)
                points.push_back(points.front());
            sink.polyline(points);
        }
        break;
    }
    case GStroke::TypePolyPolygon: {
        const auto& s = static_cast<const GStrokePolyPolygon&>(shape);
        std::vector<Point> points;
        std::vector<int> counts;
        for (int c = 0; c < s.count(); ++c) {
            const TmpPolygon<float>& contour = s[c];
            // Skipping empty contours keeps zeros out of counts and ensures that points[first]
            // below is this contour's own first point.
            if (contour.count() == 0)
                continue;
            const size_t first = points.size();
            for (int i = 0; i < contour.count(); ++i)
                points.push_back(map(contour[i]));
            if ((contour.extra & 0xFF) && !s.fill)
                points.push_back(points[first]);
            // The count includes the repeated closing point: a closed, unfilled triangle counts 4.
            counts.push_back(static_cast<int>(points.size() - first));
        }
        if (points.empty())
            break;
        if (s.fill)
            sink.polyPolygon(points, counts);
        else
            sink.polyPolyline(points, counts);
        break;
    }
    case GStroke::TypeString: {
        const auto& s = static_cast<const GStrokeString&>(shape);
        if (!s.text())
            break;
        // Anchored text is drawn at its own size, in line with the unscaled points of other
        // anchored shapes.
        sink.text(s.text(), map(s.position), shape.anchored ? 1.0f : zoom);
        break;
    }
    case GStroke::TypeBezier: {
        const auto& s = static_cast<const GStrokeBezier&>(shape);
        std::vector<Point> points;
        for (int i = 0; i < s.count(); ++i)
            points.push_back(map(s[i]));
        if (!points.empty())
            sink.bezier(points);
        break;
    }
    default: break;
    }
}

} // namespace

void mapFeedbackShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, FeedbackShapeSink& sink)
{
    // Null entries in the list are allowed and skipped.
    for (int i = 0; i < shapes.count(); ++i)
        if (shapes[i])
            mapOneShape(*shapes[i], origin, zoom, sink);
}

} // namespace QV
