#pragma once
// One paint pass of a document view within a time budget: the queued
// feedback and the path overlays' changes first, then the dirty display
// tiles of the visible range, composed and handed to a blitter in strips
// of up to 32 tiles along a row, or in the parts of a strip that changed
// (an outline's step). The scan position carries over, so that successive
// passes sweep the range.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/host/DibCodec.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

class DCBase;

// A strip, or a part of one, ready for the screen: bottom-up 24-bit rows
// described by header.
struct ViewStrip {
    Point tile;          // the first display tile
    Point pixelOrigin;   // its display pixel
    int width = 0;       // cut at the right edge of the target
    int height = 0;      // cut at the bottom edge
    int tiles = 0;
    DibHeader header;
    const uint8_t* rows = nullptr;
    int stride = 0;
};

class ViewStripBlitter {
public:
    virtual ~ViewStripBlitter() = default;
    // Draws the strip at origin + its pixel origin with the view's
    // overlays over it; false when it did not reach the screen.
    virtual bool blitStrip(const ViewStrip& strip, const Point& origin, FBitmap::CacheViewBase* view) = 0;
};

class ViewPainter {
public:
    static constexpr int kMaxStripTiles = 32;
    static constexpr int kSpreadLimit = 5000;
    // The pixels a call to the screen costs as much as (about half a
    // microsecond a call against one to two nanoseconds a pixel): parts of
    // a strip that add no more go as one.
    static constexpr int kJoinPixels = 512;
    using Clock = std::function<uint32_t()>;

    // Without a clock the engine host's clock is read.
    explicit ViewPainter(Clock clock = Clock());

    // Answers the number of display tiles drawn. A pass started while one
    // runs (a nested message loop) is skipped.
    int drawView(DCBase& dc, const Point& origin, FBitmap::CacheView& view, int budget, ViewStripBlitter& blitter);

    // The overlay part of a pass alone: queued feedback, overlay flushes
    // and their changed areas marked for repainting.
    static void refreshOverlays(DCBase& dc, const Point& origin, FBitmap::CacheView& view);

private:
    uint32_t now() const;
    void joinParts();
    // Packs the parts of the current strip into the strip buffer.
    void packParts();

    struct StripTile {
        PixBlk8 red, green, blue;
    };

    Clock clock_;
    std::vector<uint8_t> strip_;
    int stripStride_ = 0;
    // The tiles of the current strip as composed.
    std::vector<StripTile> tiles_;
    // The parts of the current strip that differ from the screen (strip
    // pixels, inclusive).
    std::vector<Rect> parts_;
};

} // namespace QV
