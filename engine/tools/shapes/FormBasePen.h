#pragma once
// Brush shapes: stamps for points along a stroke.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tools/FormBase.h"

namespace QV {

class GStroke;
class MaskBuffer;

class Pinsel::FormBasePen : public virtual Pinsel::FormBase {
public:
    // Replaces buffer with the stamp for the point, weighted by the stamp
    // value; offset is its top-left corner from the point's whole pixel.
    // With within (in the point's pixels), buffer holds only the stamp's
    // part inside it, offset that part's corner: nothing when they do not
    // meet. The stamp value is taken either way.
    virtual FRect stampToBuffer(FRect& out, void* context, Pinsel* engine, const TmpPoint<float>& point,
                                MaskBuffer& buffer, Point& offset, uint16_t& stampPressure, uint32_t pressure,
                                int index, const Rect* within = nullptr) = 0;
    // Lends the stamp for the point, placed and weighted; the caller puts
    // its offset back and never deletes it.
    virtual FRect stampBitmap(FRect& out, void* context, Pinsel* engine, const TmpPoint<float>& point,
                              FBitmap*& stamp, uint16_t& stampPressure, uint32_t pressure, int index) = 0;
    // Pixels between stamps.
    virtual float spacing() = 0;
    virtual void addCursorFeedback(void* context, const TmpPoint<float>& point, uint32_t pressure, int word,
                                   Array<GStroke*>& list) = 0;
    virtual bool getRadius(float& out) = 0;
};

} // namespace QV
