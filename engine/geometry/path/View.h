#pragma once
// The path overlay of one document view: the path curves, the guide marks
// of the selection and the feedback shapes, all drawn by inversion, and the
// image area whose path display changed.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/Point.h"

namespace QV {
class DCBase;
class GStroke;
}

namespace QV::FStroke {

class Base;
class Basis;
class Guide;

class View {
public:
    // Not registered: the renderer calls Basis::addView.
    explicit View(Basis* shown);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View();

    // Brings the marks up to date, then hands over the changed area once;
    // margin receives the mark extent when there was an area.
    virtual void takeDirtyRect(FRect& result, FRect* margin);
    // Every contour as one Bezier polyline at scale, moved by origin.
    virtual void drawPath(DCBase& dc, const Point& origin, uint32_t colour);
    virtual void drawGuides(DCBase& dc, const Point& origin, uint32_t colour);
    virtual void drawShapes(DCBase& dc, const Point& origin, uint32_t colour);
    // Draws the queued shapes, then deletes them.
    virtual void flushShapes(DCBase& dc, const Point& origin, uint32_t colour);
    // One copy to the shown shapes, one to the queue; the caller keeps shape.
    virtual void addShape(const GStroke* shape);
    // As addShape, but the view keeps shape itself as the shown one and
    // owns it from the call on, even when the call fails.
    virtual void adoptShape(GStroke* shape);
    // Queues a copy of every shown shape, so the next flush removes them.
    virtual void eraseShapes();
    virtual void addDirty(Base* element);
    virtual void setStale(uint8_t flag) { stale = flag; }

    // Rebuilds the marks when stale; widens dirty by what changed.
    void update();
    // Whether drawPath, drawGuides and drawShapes would draw nothing: an
    // empty path, no guide marks and no shown shapes.
    bool drawsNothing();

    Basis* basis;
    double scale = 1.0;
    Array<GStroke*> queued;
    Array<GStroke*> shown;
    Array<Guide*> marks;
    FRect dirty;
    uint8_t stale = 0;
};

} // namespace QV::FStroke
