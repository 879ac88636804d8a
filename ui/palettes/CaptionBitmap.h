#pragma once
// The panel's gradient caption as an engine image: the ramp from the
// gradient colour at the left to the caption colour at the right, laid
// across the width and rendered into an RGB node of 8-bit channels.
#include "engine/tiles/Color16.h"

namespace QV {
class FBitmapRGB;
}

// A new node of width × height, owned by the caller; null for an empty size
// or when memory runs out. Colours are 16-bit (an 8-bit component c is
// c × 257).
QV::FBitmapRGB* buildCaptionBitmap(const QV::Color16& caption, const QV::Color16& gradient, int width, int height);
