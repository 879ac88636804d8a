#pragma once
// Shapes spanned by the two points of a drag: they render float contours
// for a rectangle and fill them into a coverage mask.
#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tools/FormBase.h"

namespace QV {

class GStroke;

class Pinsel::FormBaseDrag : public virtual Pinsel::FormBase {
public:
    // The rectangle (p0, p1), kept unordered, through render.
    virtual void renderBetween(void* context, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                               TmpPolyPolygon<float>& out);
    // Appends the shape's contours for the rectangle.
    virtual void render(void*, const FRect&, TmpPolyPolygon<float>&) {}
    // The mask for the ordered rectangle of the two points.
    virtual FRect makeMask(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& p0,
                           const TmpPoint<float>& p1, FBitmap*& mask);
    // Renders, fills even-odd at 0xFFFF into a new mask placed at the
    // bounds; invalid bounds and the mask untouched when nothing rendered.
    virtual FRect makeMaskRect(FRect& bounds, void* context, const FRect& r, FBitmap*& mask);
    virtual bool constrainsToSquare() { return true; }
    virtual bool constrainsToAxes() { return false; }
    // The outline in display coordinates, appended to the list.
    virtual void addFeedback(Pinsel* engine, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                             Array<GStroke*>& list);

protected:
    // Wraps contours made in the target's coordinates as one feedback shape
    // in the display node's.
    static void appendDisplayFeedback(Pinsel* engine, TmpPolyPolygon<float>& contours, Array<GStroke*>& list);
};

} // namespace QV
