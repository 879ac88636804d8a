/*
 * Draws a quarter ellipse between the two corners of a drag as one cubic curve, flattened to a
 * polyline. UIDrag keeps the corners and calls back into showFeedback for the outline and
 * applyShape for the stroke; both go through buildCurve, so equal corners give the same curve.
 * horizontalFirst says which way the curve leaves its start: the first uneven move settles it for
 * the drag, and the Shift key flips it.
 */
#include "engine/tools/gestures/UIFan.h"

#include <cmath>
#include <memory>

#include "engine/geometry/Bezier.h"
#include "engine/tools/StrokePolyline.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

// Turning allowConstrain off stops Shift from limiting the pointer and makes UIDrag replay the
// move at every key event, so a flip shows at once.
Pinsel::UIFan::UIFan() : UIDrag(Free, 0, 100.0f, 100.0f), curvePoints(0, 4) { allowConstrain = 0; }

Pinsel::UIFan::~UIFan() = default;

bool Pinsel::UIFan::acceptsForm(FormBase* form) { return dynamic_cast<FormBasePen*>(form) != nullptr; }

void Pinsel::UIFan::buildCurve(const TmpPoint<float>& p0, const TmpPoint<float>& p1, TmpPolygon<float>& out)
{
    const float k = kQuarter;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    TmpPoint<float> c[4];
    c[0] = p0;
    c[3] = p1;
    if (horizontalFirst) {
        // From (0, 0) to (100, 50) the control points are about (55.2, 0) and (100, 22.4): the
        // curve leaves horizontally and arrives vertically.
        c[1] = TmpPoint<float>(p0.x + k * dx, p0.y);
        c[2] = TmpPoint<float>(p1.x, p1.y - k * dy);
    } else {
        c[1] = TmpPoint<float>(p0.x, p0.y + k * dy);
        c[2] = TmpPoint<float>(p1.x - k * dx, p1.y);
    }
    curvePoints.clear();
    for (const auto& q : c)
        curvePoints.add(q);
    out.clear();
    out.extra = 0;
    // A long curve flattens to thousands of points.
    out.setGrowBy(1024);
    // Both ends are added outside the check, so out holds at least these two points.
    out.add(p0);
    // Corners beyond the stroke's reach give no curve between them.
    if (strokes::usablePoint(p0) && strokes::usablePoint(p1))
        FStroke::flattenBezier(out, c, 1.0f, 16, 16);
    out.add(p1);
}

void Pinsel::UIFan::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                              bool eraser, int hotSpot)
{
    if (!engine || busy)
        return;
    horizontalFirst = 1;
    orientationFixed = 0;
    TmpPoint<float> p = engine->snappedInTarget(point);
    // Ctrl continues from the end of the previous curve.
    if (started && (engine->modifiers & CtrlHeld))
        p = currentCorner;
    // started stays set after the first press, so Ctrl has an earlier corner to continue from only
    // from the second press on.
    UIDrag::mouseDown(context, engine, p, pressure, eraser, hotSpot);
}

void Pinsel::UIFan::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                              bool eraser, int hotSpot)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    if (busy && !orientationFixed) {
        const float dx = std::fabs(p.x - anchor.x), dy = std::fabs(p.y - anchor.y);
        // A move straight along one axis or exactly diagonal decides nothing. From the anchor, (5,
        // 0) leaves it open and (8, 3) settles on horizontal first.
        if (p.x != anchor.x && p.y != anchor.y && dx != dy) {
            horizontalFirst = dx > dy ? 1 : 0;
            orientationFixed = 1;
        }
    }
    UIDrag::mouseMove(context, engine, p, pressure, eraser, hotSpot);
}

void Pinsel::UIFan::keyDown(void* context, Pinsel* engine, int key, int flags)
{
    if (key == kShiftKey) {
        // The corner moves so that the next move never finds it unchanged.
        corner2.y += 1.0f;
        horizontalFirst = horizontalFirst ? 0 : 1;
    }
    // The replay comes back through the mouseMove above. The flip stands there once
    // orientationFixed is set; before that, an uneven position decides anew.
    UIDrag::keyDown(context, engine, key, flags);
}

void Pinsel::UIFan::keyUp(void* context, Pinsel* engine, int key, int flags)
{
    UIDrag::keyUp(context, engine, key, flags);
}

void Pinsel::UIFan::showFeedback(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2)
{
    if (!engine || !engine->display)
        return;
    TmpPolygon<float> line;
    buildCurve(c1, c2, line);
    TmpPolyPolygon<float> contours;
    contours.add(line);
    FeedbackList fb;
    // Owns the shape until the list has taken the pointer, so a failing add does not leak it;
    // after release() the list deletes it.
    std::unique_ptr<GStroke> shape(new GStrokePolyPolygon(contours, 0));
    fb.items.add(shape.get());
    shape.release();
    // The curve is in the target's coordinates, hence show, which converts, and not addToRow.
    fb.show(engine, 0);
}

FRect Pinsel::UIFan::applyShape(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& c1,
                                const TmpPoint<float>& c2)
{
    bounds = FRect();
    if (!engine)
        return bounds;
    TmpPolygon<float> line;
    buildCurve(c1, c2, line);
    // Strokes the line directly and leaves the inherited mask untouched.
    return strokePolyline(bounds, context, engine, line, engine->strokeCompose, engine->strokeForm);
}

} // namespace QV
