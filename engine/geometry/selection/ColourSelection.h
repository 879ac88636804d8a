#pragma once
// Selection masks made from a layer's colours (closeness to a reference
// colour, or brightness), and taking a matte colour out of a layer's
// semi-transparent edge.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Rect.h"

namespace QV {

enum RangeBrightness : int { RangeHighlights = 0, RangeShadows = 1, RangeMidtones = 2 };

// A new mask of the rectangle's size (the layer's when null), its pixel
// (0, 0) at the rectangle's top-left corner. depth 1, 8 or 16; 0 is like
// the layer (1-bit for a 1-bit layer, 16-bit for a 16-bit one, else 8);
// any other value 8. With a reference, the three options go to the colour
// similarity (shape, match low, match high); without, type chooses the
// brightness measure (any other value: highlights). range 0 selects
// nothing; below 0xFFFF only the top part of the measure is kept and
// stretched. Null when the reference's channel count differs from the
// layer's, or when the rectangle is empty or wider than 2^24.
FBitmap* rangeSelect(FBitmap& layer, const ChannelValues* reference, uint16_t range, int depth, const Rect* rect,
                     int type, uint8_t option1, uint8_t option2, uint8_t option3);

// Takes the matte colour out of the colour where the layer's mask is
// partial, limited to the selection when given. Nothing without a mask.
// reserved is not read.
void removeMatte(FBitmap& layer, const ChannelValues& matte, FBitmap* selection, int reserved,
                 FBitmap::Progress* progress);

// The mid-tone measure of a luminance: 0 at black and white, 0xFFFF at
// the middle grey.
inline uint16_t midtoneMeasure(uint16_t luminance)
{
    const uint32_t l = luminance >= 0x8000 ? 0xFFFFu - luminance : luminance;
    return static_cast<uint16_t>(2 * l + (l & 1));
}

} // namespace QV
