#pragma once
// Filling the resampler's output blocks from its work planes.
#include <cstdint>

#include "engine/tiles/PixBlk16.h"

namespace QV {

void setUniformBlock(PixBlk16& block, uint16_t value);
// 4096 samples into the block: uniform when they are all equal, else in a
// block of its own.
void storeBlock(PixBlk16& block, const uint16_t* samples);

} // namespace QV
