#pragma once
// Copies of a layer node turned by any angle, rendered tile by tile of the
// destination by inverse mapping into a window of 3x3 source tiles, with
// bilinear sampling for results and nearest sampling for previews.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

struct RotationCentres {
    float destinationX, destinationY;   // half the destination's size
    float sourceX, sourceY;             // half the source's size, less half a pixel
};

// The source position of destination pixel (x, y): pixel centres map to
// pixel centres, so a turn of 0 is an exact copy and an exact quarter turn
// maps (x, y) to (Ws - 1 - y, x).
inline TmpPoint<float> rotateBack(int x, int y, const RotationCentres& k, float s, float c)
{
    const float dx = static_cast<float>(x) + 0.5f - k.destinationX;
    const float dy = static_cast<float>(y) + 0.5f - k.destinationY;
    return TmpPoint<float>(c * dx - s * dy + k.sourceX, s * dx + c * dy + k.sourceY);
}

RotationCentres rotationCentres(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);

// s and c divided by their length; false when they are not finite or both 0.
bool normaliseRotation(float& s, float& c);

// One bilinear sample of every plane of the window (plane 0 coverage).
// Weights in 4096ths; useCoverage weights the colours by the coverage.
void sampleBilinear12(uint16_t* out, const uint16_t* window, int stride, int planeSize, int channels, int cell,
                      float fx, float fy, bool useCoverage);

// An empty node of the same class sized to hold the turned node, with an
// empty mask when withMask is set and the node has one.
FBitmap* createRotated(FBitmap* node, float s, float c, bool withMask);

// Renders destination rows firstRow..lastRow (whole tile rows).
void renderRotated(FBitmap* node, FBitmap* destination, float s, float c, int firstRow, int lastRow, bool withMask,
                   bool nearest);

// The turned copy (the caller's), or null.
FBitmap* rotatedCopy(FBitmap* node, float s, float c, bool withMask, bool nearest, FBitmap::Progress* progress);

} // namespace QV
