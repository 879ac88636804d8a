#pragma once
// Copies of floats and clipboard images, and the check that a remembered
// node still stands in a tree.
#include "engine/bitmap/FBitmap.h"

namespace QV {

// A node of the same class, size, fill and attributes holding the node's
// content and its transparency mask's, at the node's offset; the caller
// owns it.
FBitmap* copyFloatNode(FBitmap* node);
// Whether node is top or lies somewhere below it.
bool nodeInTree(FBitmap* top, const FBitmap* node);

} // namespace QV
