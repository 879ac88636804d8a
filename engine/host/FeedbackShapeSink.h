#pragma once
// Feedback shapes mapped to screen points and one drawing primitive each.
// The mapping is the same on every surface; a surface only draws the
// primitives (by inversion, so a second drawing removes the first).
#include <vector>

#include "engine/tiles/Array.h"
#include "engine/tiles/Point.h"

namespace QV {

class GStroke;

class FeedbackShapeSink {
public:
    virtual ~FeedbackShapeSink() = default;
    virtual void line(const Point& from, const Point& to) = 0;
    // filled: solid without outline; else the outline alone.
    virtual void rectangle(int left, int top, int right, int bottom, bool filled) = 0;
    virtual void ellipse(int left, int top, int right, int bottom, bool filled) = 0;
    // A closed outline through the points (never a filled area).
    virtual void polygon(const std::vector<Point>& points) = 0;
    virtual void polyline(const std::vector<Point>& points) = 0;
    virtual void polyPolygon(const std::vector<Point>& points, const std::vector<int>& counts) = 0;
    virtual void polyPolyline(const std::vector<Point>& points, const std::vector<int>& counts) = 0;
    virtual void bezier(const std::vector<Point>& points) = 0;
    // The text's pixels invert the destination from position, its measured
    // size times scale (truncated).
    virtual void text(const char* text, const Point& position, float scale) = 0;
};

// Maps every shape of the list at the zoom and origin onto the sink; an
// unknown type is skipped.
void mapFeedbackShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, FeedbackShapeSink& sink);

} // namespace QV
