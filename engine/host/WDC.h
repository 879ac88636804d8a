#pragma once
// The engine's drawing surface on a framework device context. Lives for one
// drawing; the context is not owned.
#include "engine/bitmap/DCBase.h"
#include "engine/host/DibCodec.h"
#include "engine/host/ViewPainter.h"

class CDC;

namespace QV {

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

    // Paints dirty display tiles of the view within the budget; answers the
    // number drawn.
    int drawView(const Point& origin, FBitmap::CacheView& view, int budget);

    // A bottom-up 24-bit DIB through an off-screen bitmap on which the
    // owner's overlays are drawn, then onto the context at destination +
    // source origin. False when it did not reach the context.
    bool blitDib(const Point& sourceOrigin, const Point& destination, int sourceWidth, int sourceHeight,
                 int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                 FBitmap::CacheViewBase* overlayOwner);

    // The same for a view's strip of at most a strip's size: through an
    // off-screen bitmap kept for the next strip (the user-interface
    // thread's), and straight to the context where no overlay reaches.
    bool blitDibVia(const Point& sourceOrigin, const Point& destination, int sourceWidth, int sourceHeight,
                    int destinationWidth, int destinationHeight, const DibHeader& header, const uint8_t* rows,
                    FBitmap::CacheViewBase* overlayOwner, bool stripScratch);

    CDC* cdc() const { return dc_; }

private:
    CDC* dc_;
};

} // namespace QV
