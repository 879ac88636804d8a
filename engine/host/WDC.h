#pragma once
// The engine's drawing surface on a framework device context. Lives for one
// drawing; the context is not owned.
#include "engine/bitmap/DCBase.h"
#include "engine/host/DibCodec.h"
#include "engine/host/ViewPainter.h"

class CDC;

namespace QV {

class WdcStripSurface;

class WDC : public DCBase {
public:
    explicit WDC(CDC* dc) : dc_(dc) {}
    ~WDC() override = default;

    void setDrawMode(int mode) override;
    int saveDC() override;
    void restoreDC(int state) override;
    void intersectClip(const Rect& r) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y, uint32_t colour) override;
    void setPixel(int x, int y, uint32_t colour) override;
    void frameRect(int l, int t, int r, int b, uint32_t colour) override;
    void fillRect(int l, int t, int r, int b, uint32_t colour) override;
    void frameEllipse(int l, int t, int r, int b, uint32_t colour) override;
    void fillEllipse(int l, int t, int r, int b, uint32_t colour) override;
    void polyline(const TmpPolygon<float>& points, uint32_t colour) override;
    void polyBezier(const TmpPolygon<float>& points, uint32_t colour) override;
    void drawSegments(const Array<float>& segments, uint32_t colour) override;
    void drawShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, uint32_t colour) override;
    void drawBitmap(const Point& position, FBitmap* node, const PixBlkRGB& background, int width, int height,
                    uint8_t tone, uint8_t reserved, uint8_t fine) override;
    void drawPlanes(const Point& position, const uint8_t* red, const uint8_t* green, const uint8_t* blue, int width,
                    int height) override;
    void drawPlanes16(const Point& position, const uint16_t* red, const uint16_t* green, const uint16_t* blue,
                      int width, int height) override;

    // A bottom-up 24-bit DIB onto the context at destination + source
    // origin, the owner's overlays drawn over it through an off-screen
    // bitmap where they reach it. False when it did not reach the context.
    bool blitDib(const Point& sourceOrigin, const Point& destination, int sourceWidth, int sourceHeight,
                 int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                 FBitmap::CacheViewBase* overlayOwner);

    // The box of the display pixels (unset for none) that the owner's
    // overlays draw: highlighted paths and guides, shape rows, the paths'
    // shapes; texts measured in the context's font.
    Rect overlayExtent(FBitmap::CacheViewBase& overlayOwner);

    // A view's strip onto the context at origin + its pixel origin: straight
    // where overlayBox (overlayExtent's, measured once for the paint) does
    // not reach it, else through the kept surface, or a surface of its own
    // when the kept one cannot serve, with the overlays drawn over it.
    bool blitViewStrip(const ViewStrip& strip, const Point& origin, FBitmap::CacheViewBase* overlayOwner,
                       const Rect& overlayBox, WdcStripSurface& kept);

    CDC* cdc() const { return dc_; }

private:
    bool blitStraight(const Point& sourceOrigin, const Point& destination, int width, int height,
                      const DibHeader& header, const uint8_t* rows);
    bool blitOffScreen(const Point& sourceOrigin, const Point& destination, int sourceWidth, int sourceHeight,
                       int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                       FBitmap::CacheViewBase* overlayOwner, WdcStripSurface* kept);

    CDC* dc_;
};

} // namespace QV
