#pragma once
// A tree laid on white as the display and the printer show it.
namespace QV {
class FBitmap;
}

// A 16-bit RGB bitmap of width x height, white, with the tree merged onto
// it (the caller owns it); null when it cannot be made.
QV::FBitmap* layOnWhite(QV::FBitmap* tree, int width, int height);
