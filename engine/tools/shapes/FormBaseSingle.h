#pragma once
// Shapes that turn one clicked point into a mask.
#include "engine/tools/FormBase.h"

namespace QV {

class Pinsel::FormBaseSingle : public virtual Pinsel::FormBase {
public:
    // A new mask for the point, owned by the caller; null when the shape
    // makes none there.
    virtual FBitmap* makeMaskAt(void* context, Pinsel* engine, const TmpPoint<float>& point) = 0;
};

} // namespace QV
