#pragma once
// Shapes fed a path vertex by vertex by the lasso and polygon gestures;
// they show the edges as they come and turn the path into a mask at the
// end.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tools/FormBase.h"

namespace QV {

class GStroke;

class Pinsel::FormBasePolygon : public virtual Pinsel::FormBase {
public:
    virtual void clearPoints() {}
    // The rubber band to the point, appended to the list; the list's new
    // length, or the index when it is 0. clear asks the gesture to clear
    // the other feedback row first.
    virtual int previewPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list, uint8_t& clear) = 0;
    // As previewPoint, and the point becomes a vertex; the vertex count.
    virtual int addPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list, uint8_t& clear) = 0;
    // Takes back the newest vertex; false when none is left.
    virtual bool removeLastPoint(Array<GStroke*>&, TmpPoint<float>&) { return true; }
    virtual void endPoints() {}
    // Appends the path's contours; their count.
    virtual int renderPath(TmpPolyPolygon<float>& out) = 0;
    // A new mask of the path, owned by the caller; mask untouched when the
    // path has no vertex.
    virtual void makeMask(void* context, Pinsel* engine, FBitmap*& mask);
};

} // namespace QV
