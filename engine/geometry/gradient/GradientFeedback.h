#pragma once
// The outline that shows a gradient's geometry while the user drags it.
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/tiles/Array.h"

namespace QV {

class GStroke;

// Appends the outline of the gradient's shape between the two drag points
// (unfilled, in image coordinates) and answers the list's new count.
int addFeedback(const FBitmapGrad& gradient, Array<GStroke*>& list, const FBitmapGrad::PointF& first,
                const FBitmapGrad::PointF& second);

} // namespace QV
