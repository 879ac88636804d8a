#pragma once
// Copies of a layer node at another size: area averaging when reducing and
// linear interpolation when enlarging (method 0), point sampling
// (method 1), the view's zoom resampler for RGB nodes (method 2).
#include "engine/bitmap/FBitmap.h"

namespace QV {

enum ScaleMethod : int { ScaleAverage = 0, ScalePoint = 1, ScaleResampler = 2 };

// A new node of newWidth x newHeight (the caller's) at offset (0, 0), or
// a full copy at the source's offset for the same size. Null for a node
// without pixels and for a size below 1 or above 65,535. The mask's
// samples go along, shown or not; they weight the colours only while the
// mask is shown.
FBitmap* scaledCopy(FBitmap* node, int newWidth, int newHeight, bool withMask, int method,
                    FBitmap::Progress* progress);

// An empty node of the same class sized |width| x |height|.
FBitmap* emptyScaled(FBitmap* node, int width, int height, bool copyMask);

// Point-sampled rows first..last of destination from node; a negative size
// mirrors. The rows are multiplied by the sign of height first.
void resizeRowsNearest(FBitmap* node, FBitmap* destination, int width, int height, int firstRow, int lastRow,
                       bool withMask);

} // namespace QV
