/*
 * Turns a gradient's shape and its two drag points into one or two stroke objects at the end of
 * the caller's list; an unknown shape adds none.
 */
#include "engine/geometry/gradient/GradientFeedback.h"

#include <cmath>
#include <memory>

#include "engine/geometry/GStroke.h"

namespace QV {

namespace {

FRect feedbackBox(const FBitmapGrad::PointF& c, float halfX, float halfY)
{
    FRect r(c.x - halfX, c.y - halfY, c.x + halfX, c.y + halfY);
    r.normalize();
    return r;
}

// owned holds the shape until add has returned, so an exception while the list grows deletes it;
// afterwards only the list's raw pointer is left.
void appendFeedback(Array<GStroke*>& list, GStroke* shape)
{
    std::unique_ptr<GStroke> owned(shape);
    list.add(owned.get());
    owned.release();
}

} // namespace

int addFeedback(const FBitmapGrad& g, Array<GStroke*>& list, const FBitmapGrad::PointF& first,
                const FBitmapGrad::PointF& second)
{
    const float ax = std::fabs(second.x - first.x), ay = std::fabs(second.y - first.y);
    // The first point is the centre of every closed outline. A drag by (3, 4) gives a circle of
    // radius 5, a square of half side 4 and an ellipse with half axes 3 and 4.
    const float radius = std::sqrt(ax * ax + ay * ay), half = ax > ay ? ax : ay;
    switch (g.shape) {
    case FBitmapGrad::ShapeLinear: appendFeedback(list, new GStrokeLine(first, second)); break;
    case FBitmapGrad::ShapeCircle: appendFeedback(list, new GStrokeOval(feedbackBox(first, radius, radius))); break;
    case FBitmapGrad::ShapeEllipse: appendFeedback(list, new GStrokeOval(feedbackBox(first, ax, ay))); break;
    case FBitmapGrad::ShapeSquare: appendFeedback(list, new GStrokeRect(feedbackBox(first, half, half), 0)); break;
    case FBitmapGrad::ShapeRectangle: appendFeedback(list, new GStrokeRect(feedbackBox(first, ax, ay), 0)); break;
    case FBitmapGrad::ShapeAngular:
        appendFeedback(list, new GStrokeOval(feedbackBox(first, radius, radius)));
        appendFeedback(list, new GStrokeLine(first, second));
        break;
    default: break;
    }
    return list.count();
}

} // namespace QV
