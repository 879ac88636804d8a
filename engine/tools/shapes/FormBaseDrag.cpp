/*
 * Turns the two points of a drag into either a coverage mask or an outline for display. Both
 * routes get their contours from render, whose base version appends nothing. makeMask orders the
 * rectangle's corners first, while addFeedback goes through renderBetween and keeps the drag's
 * direction.
 */
#include "engine/tools/shapes/FormBaseDrag.h"

#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

void Pinsel::FormBaseDrag::renderBetween(void* context, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                                         TmpPolyPolygon<float>& out)
{
    FRect r(p0.x, p0.y, p1.x, p1.y);
    render(context, r, out);
}

FRect Pinsel::FormBaseDrag::makeMask(FRect& bounds, void* context, Pinsel*, const TmpPoint<float>& p0,
                                     const TmpPoint<float>& p1, FBitmap*& mask)
{
    FRect r(p0.x, p0.y, p1.x, p1.y);
    r.normalize();
    return makeMaskRect(bounds, context, r, mask);
}

FRect Pinsel::FormBaseDrag::makeMaskRect(FRect& bounds, void* context, const FRect& r, FBitmap*& mask)
{
    TmpPolyPolygon<float> contours;
    render(context, r, contours);
    bounds = FRect();
    for (int i = 0; i < contours.count(); ++i)
        bounds.unite(contours[i].bounds());
    if (!bounds.isSet())
        return bounds;
    // The mask's own origin is 0,0, so the contours move there for the fill and setOffset records
    // where the result belongs.
    contours.translate(TmpPoint<float>(-bounds.left, -bounds.top));
    // Both edges count: bounds from 10 to 20 need 11 columns.
    const int w = static_cast<int>(bounds.right - bounds.left) + 1;
    const int h = static_cast<int>(bounds.bottom - bounds.top) + 1;
    std::unique_ptr<FBitmap16Bit> m(newCoverageMask(w, h));
    fillPolyPolygon(*m, contours, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
    m->compact();
    m->setOffset(Point(static_cast<int>(bounds.left), static_cast<int>(bounds.top)));
    mask = m.release();
    return bounds;
}

// Moves the caller's contours in place by the target's offset minus the display's: a target at 30
// and a display at 10 shift x by 20.
void Pinsel::FormBaseDrag::appendDisplayFeedback(Pinsel* engine, TmpPolyPolygon<float>& contours,
                                                 Array<GStroke*>& list)
{
    if (engine && engine->target && engine->display) {
        Point t, d;
        engine->target->absoluteOffset(t, false);
        engine->display->absoluteOffset(d, false);
        contours.translate(TmpPoint<float>(static_cast<float>(t.x - d.x), static_cast<float>(t.y - d.y)));
    }
    std::unique_ptr<GStroke> shape(new GStrokePolyPolygon(contours, 0));
    // The pointer is given up only after add returns, so the stroke is freed if add throws.
    list.add(shape.get());
    shape.release();
}

void Pinsel::FormBaseDrag::addFeedback(Pinsel* engine, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                                       Array<GStroke*>& list)
{
    TmpPolyPolygon<float> contours;
    // The context is null here, so a render override must cope with that.
    renderBetween(nullptr, p0, p1, contours);
    appendDisplayFeedback(engine, contours, list);
}

} // namespace QV
