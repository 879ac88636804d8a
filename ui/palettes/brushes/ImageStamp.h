#pragma once
// An image stamp from the selected part of a layer: dark parts become the
// strong parts of a square 16-bit stamp.
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "ui/palettes/brushes/BrushStat.h"

namespace brushes {

// The stamp made of a copied selection (consumed): inverted, centred in a
// square, composited and read back one block per tile. Null when there is
// no copy or its longer side exceeds the stamp limit.
std::unique_ptr<QV::FBitmap16Bit> stampFromCopy(std::unique_ptr<QV::FBitmap> copy);

// The image-stamp description of the target's selection; null without a
// selection or for one too large.
std::unique_ptr<CBrushStatBitmap> imageStampFromSelection(QV::FBitmap* target);

} // namespace brushes
