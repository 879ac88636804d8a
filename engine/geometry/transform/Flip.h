#pragma once
// Mirrors of a layer node in place: left-right, top-bottom or both.
#include <cstdint>

namespace QV {

class FBitmap;

// Reverses each of rowCount consecutive rows of rowLength samples.
void reverseRows(uint16_t* samples, int rowLength, int rowCount);

// Mirrors the node's pixels (and its mask's samples, shown or not, with
// withMask). Nothing is written to a plane that is not editable.
void flip(FBitmap* node, bool vertical, bool horizontal, bool withMask);

} // namespace QV
