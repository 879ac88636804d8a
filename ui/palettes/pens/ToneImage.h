#pragma once
// A tone image as the brush's tone texture: a 16-bit one-channel layer of
// the image's size holding the image's one-block reading, tile by tile.
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"

namespace pens {

// Null for no image or an empty one.
std::unique_ptr<QV::FBitmap16Bit> toneLayerOf(QV::FBitmap* image);

} // namespace pens
