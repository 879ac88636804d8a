#pragma once
// What the 3D generators' dialogs compute for their previews, apart from
// the drawing itself: the premultiplied block image of a preview pass, the
// document frame, and the light ball's angle and light vector.
#include <cstdint>
#include <vector>

#include "engine/tiles/Rect.h"
#include "filters/engines/common/Vector3.h"

namespace QV {

class Preview3D {
public:
    // A 24-bit bottom-up image of width x height (rows padded to 4 bytes,
    // bytes blue, green, red), black, with the RGBA output's pixel (x, y)
    // as a step x step block at ((width - step x outWidth) / 2 + x step,
    // (height - step x outHeight) / 2 + y step), premultiplied over black;
    // a block whose corner lies outside is skipped, the others clipped.
    // `image` is resized and reused.
    static void blockImage(const uint8_t* rgba, int outWidth, int outHeight, int step, int width, int height,
                           std::vector<uint8_t>& image);
    static int rowBytes(int width) { return (width * 3 + 3) & ~3; }

    // The document's proportions in a width x height preview, centred,
    // relative to the preview's corner; not set without a document.
    static Rect documentFrame(int docWidth, int docHeight, int width, int height);

    // The light ball's square of side min(w, h) + 1 centred in a frame.
    static Rect ballSquare(const Rect& frame);
    // The light angle for a point: the direction from the square's centre
    // in whole degrees (halves up, 360 as 0) mapped to -269 .. 90.
    static double lightAngleFromPoint(const Rect& square, int x, int y);
    // The light vector of an angle: (sin a x 1414.2135, ySign x cos a x
    // 1414.2135, z), a in radians by the generators' factor.
    static Vector3 lightVector(double lightAngle, float ySign, float z);
    // Where mark i of 16 lies and where the light's line ends, for a ball
    // of that size with its corner at 0.
    static void markCorner(int size, int i, int& x, int& y);
    static void lineEnd(int size, double lightAngle, int& x, int& y);
};

} // namespace QV
