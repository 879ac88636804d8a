#include "engine/bitmap/DCBase.h"

#include "engine/bitmap/FBitmap.h"

#include <cstddef>
#include <cstdint>

namespace QV {
namespace {

// Truncated toward zero; a product outside the int range or NaN is clamped.
int truncated(float v)
{
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int>(v);
}

} // namespace

void DCBase::line(int x0, int y0, int x1, int y1, uint32_t colour)
{
    moveTo(x0, y0);
    lineTo(x1, y1, colour);
}

void DCBase::drawBitmapZoomed(const Point& position, FBitmap* node, const PixBlkRGB& background, float factor,
                              uint8_t tone, uint8_t reserved, uint8_t fine)
{
    const int w = truncated(static_cast<float>(node->width) * factor);
    const int h = truncated(static_cast<float>(node->height) * factor);
    drawBitmap(position, node, background, w, h, tone, reserved, fine);
}

void DCBase::drawPlanar(const Point& position, const uint8_t* planes, int width, int height)
{
    const size_t plane = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
    drawPlanes(position, planes, planes + plane, planes + 2 * plane, width, height);
}

} // namespace QV
