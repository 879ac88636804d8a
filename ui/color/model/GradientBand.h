#pragma once
// The gradient picker's band: the drawing colour at the left edge blended
// into the background colour at the right edge, held as an 8-bit RGB image.
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

namespace QV {
class FBitmap;
}

namespace tvcolor {

// The ramp kind of an entry of the kind list ("RGB", "HSV1", "HSV2",
// "HLS1", "HLS2"); any other entry is RGB.
int bandKindOfEntry(int entry);

// The band image (the caller's) of w x h; null when the colours give no
// ramp or the size is outside 1..65535.
QV::FBitmap* buildBand(const QV::ChannelValues& right, const QV::ChannelValues& left, int kind, int width,
                       int height);

// The band's colour at a point, opaque; false outside the image.
bool pickBand(QV::FBitmap* band, int x, int y, QV::Color16& out);

} // namespace tvcolor
