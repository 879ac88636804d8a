#pragma once
// Engine bitmaps as Windows bitmaps: 1:1 pictures, square thumbnails, and
// the pen-width and brush-tip previews of the tool boxes. The caller owns
// every handle.
#include <windows.h>

namespace QV {
class FBitmap;
}

// A 24-bit bottom-up section as wide as the node rounded up to 4 pixels;
// `mode` non-zero applies the display tone. Null for a null node.
HBITMAP createDibSectionFromBitmap(QV::FBitmap* node, int mode);
// A size x size screen bitmap, white, with the node centred: 1:1 when it
// fits, else scaled down keeping its proportions.
HBITMAP createThumbnailBitmap(QV::FBitmap* node, int size);
// White with a black bar as high as the width, centred vertically.
HBITMAP createPenWidthPreviewBitmap(float width, int size);
// A cells x cells 24-bit section of a brush tip in grey.
HBITMAP createBrushPreviewDib(float diameter, float softness, float aspect, float angle, int cells);
