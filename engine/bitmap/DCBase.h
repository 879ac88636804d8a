#pragma once
// The engine's portable drawing surface. Colours are 0x00BBGGRR.
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

class FBitmap;
class GStroke;
class PixBlkRGB;

class DCBase {
public:
    DCBase() = default;
    DCBase(const DCBase&) = delete;
    DCBase& operator=(const DCBase&) = delete;
    virtual ~DCBase() = default;

    virtual void moveTo(int x, int y) = 0;
    // From the current position with a one-pixel pen of the colour.
    virtual void lineTo(int x, int y, uint32_t colour) = 0;
    // moveTo the start, lineTo the end: the position stays at the end.
    virtual void line(int x0, int y0, int x1, int y1, uint32_t colour);
    // First point, then three points per segment; never closed.
    virtual void polyBezier(const TmpPolygon<float>& points, uint32_t colour) = 0;
    virtual void drawShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, uint32_t colour) = 0;
    // drawBitmap at the node's size times the factor, truncated.
    virtual void drawBitmapZoomed(const Point& position, FBitmap* node, const PixBlkRGB& background, float factor,
                                  uint8_t tone, uint8_t reserved, uint8_t fine);
    // Flattens the node over the background and draws it stretched.
    virtual void drawBitmap(const Point& position, FBitmap* node, const PixBlkRGB& background, int width,
                            int height, uint8_t tone, uint8_t reserved, uint8_t fine) = 0;
};

} // namespace QV
