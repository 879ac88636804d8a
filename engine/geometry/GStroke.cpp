/*
 * Implements the copying, moving and extents of the feedback shapes. clone makes a shape from its
 * geometry alone, and duplicate builds on it to carry tag and anchor over. bounds answers the
 * anchor point for an anchored shape and otherwise defers to the shape's own shapeBounds.
 */
#include "engine/geometry/GStroke.h"

#include <memory>

namespace QV {

FRect GStroke::bounds() const
{
    if (anchored)
        return FRect(anchor.x, anchor.y, anchor.x, anchor.y);
    return shapeBounds();
}

GStroke* GStroke::duplicate() const
{
    // clone leaves tag, anchor and anchored at their defaults, so they are copied by hand; a new
    // GStroke field needs a line here too. The caller owns the copy.
    GStroke* copy = clone();
    copy->tag = tag;
    copy->anchor = anchor;
    copy->anchored = anchored;
    return copy;
}

void GStroke::setAnchor(const TmpPoint<float>& point, int32_t newTag)
{
    // The stored geometry is not converted; from now on it counts as screen pixels around the
    // point.
    anchor = point;
    tag = newTag;
    anchored = 1;
}

const FRect& GStroke::markerRect()
{
    static const FRect marker(-3.0f, -3.0f, 5.0f, 5.0f);
    return marker;
}

FRect GStrokeLine::shapeBounds() const { return FRect(start.x, start.y, end.x, end.y); }

GStrokeLine* GStrokeLine::clone() const { return new GStrokeLine(start, end); }

void GStrokeLine::translate(const TmpPoint<float>& d)
{
    start.x += d.x;
    start.y += d.y;
    end.x += d.x;
    end.y += d.y;
}

void GStrokeFramed::translate(const TmpPoint<float>& d)
{
    // An unset rectangle collapses to the point d, as if moved there from the origin.
    if (!rect.isSet()) {
        rect = FRect(d.x, d.y, d.x, d.y);
        return;
    }
    rect.offsetEdges(d.x, d.y, d.x, d.y);
}

GStrokeRect::GStrokeRect(const TmpPoint<float>& first, const TmpPoint<float>& second, uint8_t fillByte)
{
    rect.set(first, second, false);
    fill = fillByte;
}

GStrokeRect::GStrokeRect(const FRect& r, uint8_t fillByte)
{
    rect.assign(r, false);
    fill = fillByte;
}

GStrokeRect* GStrokeRect::newMarker(const TmpPoint<float>& point, uint8_t fillByte, int32_t tag)
{
    // The marker gets its own copy of the shared static box, so moving it leaves the box alone.
    auto* m = new GStrokeRect(markerRect(), fillByte);
    m->setAnchor(point, tag);
    return m;
}

GStrokeRect* GStrokeRect::clone() const { return new GStrokeRect(rect, fill); }

GStrokeOval::GStrokeOval(const FRect& r, uint8_t fillByte)
{
    rect.assign(r, false);
    fill = fillByte;
}

GStrokeOval* GStrokeOval::clone() const { return new GStrokeOval(rect, fill); }

GStrokePolygon::GStrokePolygon(const TmpPolygon<float>& polygon, uint8_t fillByte)
    : TmpPolygon<float>(polygon), fill(fillByte)
{
}

GStrokePolygon* GStrokePolygon::clone() const { return new GStrokePolygon(*this, fill); }

GStrokePolyPolygon::GStrokePolyPolygon(const TmpPolyPolygon<float>& contours, uint8_t fillByte)
    : TmpPolyPolygon<float>(contours), fill(fillByte)
{
}

FRect GStrokePolyPolygon::shapeBounds() const
{
    // Without contours the default FRect is the answer.
    FRect r;
    for (int i = 0; i < count(); ++i)
        r.unite((*this)[i].bounds());
    return r;
}

GStrokePolyPolygon* GStrokePolyPolygon::clone() const { return new GStrokePolyPolygon(*this, fill); }

GStrokeString* GStrokeString::clone() const { return new GStrokeString(text(), position); }

void GStrokeString::translate(const TmpPoint<float>& d)
{
    position.x += d.x;
    position.y += d.y;
}

} // namespace QV
