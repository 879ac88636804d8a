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
class Rect;

class DCBase {
public:
    DCBase() = default;
    DCBase(const DCBase&) = delete;
    DCBase& operator=(const DCBase&) = delete;
    virtual ~DCBase() = default;

    enum DrawMode : int { DrawInvert = 0, DrawColour = 1, DrawInvertToo = 2 };

    // Mode 1 draws in the colour; every other mode inverts.
    virtual void setDrawMode(int) {}
    virtual int saveDC() { return 0; }
    virtual void restoreDC(int) {}
    // Right column and bottom row left out.
    virtual void intersectClip(const Rect&) {}
    virtual void setPixel(int, int, uint32_t) {}
    virtual void frameRect(int, int, int, int, uint32_t) {}
    virtual void fillRect(int, int, int, int, uint32_t) {}
    virtual void frameEllipse(int, int, int, int, uint32_t) {}
    virtual void fillEllipse(int, int, int, int, uint32_t) {}
    // The points truncated; a closed polygon ends on its first point again.
    virtual void polyline(const TmpPolygon<float>&, uint32_t) {}
    // Four floats per segment: x0, y0, x1, y1.
    virtual void drawSegments(const Array<float>&, uint32_t) {}
    // Planes of 8-bit samples, rows top to bottom.
    virtual void drawPlanes(const Point&, const uint8_t*, const uint8_t*, const uint8_t*, int, int) {}
    virtual void drawPlanes16(const Point&, const uint16_t*, const uint16_t*, const uint16_t*, int, int) {}
    // Red plane first, then green, then blue, each width x height bytes.
    void drawPlanar(const Point& position, const uint8_t* planes, int width, int height);

    // Restores the saved state however the scope ends.
    class StateGuard {
    public:
        explicit StateGuard(DCBase& dc) : dc_(dc), state_(dc.saveDC()) {}
        StateGuard(const StateGuard&) = delete;
        StateGuard& operator=(const StateGuard&) = delete;
        ~StateGuard() { dc_.restoreDC(state_); }

    private:
        DCBase& dc_;
        int state_;
    };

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
