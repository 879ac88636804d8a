#pragma once
// The one-bit bitmap: masks, selections and outlines. To the engine it is a
// 16-bit source of 0 and 0xFFFF; a value written sets the bit when it is
// 0x8000 or above.
#include <cstdint>

#include "engine/bitmap/FBitmapNBit.h"

namespace QV {

using FBitmapNBit1 = FBitmapNBit<PixBlk1, 1>;

class FBitmap1Bit : public FBitmapNBit1 {
public:
    FBitmap1Bit(int width, int height, uint8_t creationFlag) : FBitmapNBit1(width, height, creationFlag) {}
    ~FBitmap1Bit() override;
};

} // namespace QV
