#pragma once
// How many selected pixels of a node fall into each of 256 brightness bins
// (a sample v into bin v >> 8): table 0 the luminance, tables 1 on the
// node's channels when asked. It only reads tiles.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Array.h"

namespace QV {

inline constexpr int kHistogramBins = 256;

// bins holds 256 x tables entries: tables is 1, plus the node's channel
// count with perChannel. A pixel counts when the selection (when a list
// is given), times the node's mask, times its bounds is not 0, whatever
// that value. True when any pixel was counted; false also when an engine
// error (a cancel through progress) stopped it, the bins keeping what was
// counted so far.
bool histogram(FBitmap& node, int32_t* bins, int& tables, int& pixelCount, bool perChannel,
               const Array<FBitmap*>* selection, FBitmap::Progress* progress);

} // namespace QV
