/*
 * Supplies the drawing calls that need no device of their own, by turning their arguments into
 * calls of the virtual primitives.
 */
#include "engine/bitmap/DCBase.h"

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/TruncatedInt.h"

#include <cstddef>
#include <cstdint>

namespace QV {
void DCBase::line(int x0, int y0, int x1, int y1, uint32_t colour)
{
    moveTo(x0, y0);
    lineTo(x1, y1, colour);
}

void DCBase::drawBitmapZoomed(const Point& position, FBitmap* node, const PixBlkRGB& background, float factor,
                              uint8_t tone, uint8_t reserved, uint8_t fine)
{
    // Each side is truncated on its own: 101 pixels at 0.5 give 50.
    const int w = truncatedInt(static_cast<float>(node->width) * factor);
    const int h = truncatedInt(static_cast<float>(node->height) * factor);
    drawBitmap(position, node, background, w, h, tone, reserved, fine);
}

void DCBase::drawPlanar(const Point& position, const uint8_t* planes, int width, int height)
{
    // A negative side counts as 0 before the cast, which would otherwise wrap to a huge size. A 4
    // x 3 image has its planes at bytes 0, 12 and 24.
    const size_t plane = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
    drawPlanes(position, planes, planes + plane, planes + 2 * plane, width, height);
}

} // namespace QV
