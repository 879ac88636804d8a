#pragma once
// Copies of a layer node turned by quarter turns, clockwise on screen.
namespace QV {

class FBitmap;

// A new node (the caller's) holding the node turned by turns & 3 quarter
// turns, with a turned copy of the mask (its samples, shown or not) when
// withMask is set. Null when the node has no pixels. With 0 turns the copy
// keeps the offset; otherwise the caller places it.
FBitmap* rotated90(FBitmap* node, int turns, bool withMask);

} // namespace QV
