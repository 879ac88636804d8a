#pragma once
// The zoomed renderer of a document view: the renderer the view window
// makes. It maps the node's source tiles to display tiles at its zoom,
// keeps which display tiles must be composed, drawn or have their borders
// rebuilt, and composes one display tile at a time for the painter.
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "engine/host/CacheViewBase.h"
#include "engine/host/Resampler.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

class FBitmap::CacheView : public FBitmap::CacheViewBase {
public:
    using TileIndex = DisplayTileIndex;

    explicit CacheView(FBitmap* node);
    ~CacheView() override;

    // The position of the index for (reduction, exactly zoom) in the list;
    // a new empty one appended when asked, else -1.
    int findTileIndex(int reduction, double zoom, bool create);

    void markOverlayRect(const Rect& pixels, bool set) override;
    void markOverlayArea(const Rect& pixels, bool set) override { markOverlayRect(pixels, set); }
    void markOverlayAll(bool set) override;
    void refreshBorders() override;
    void refreshBordersAgain() override { refreshBorders(); }
    void refreshBordersOnTreeChange() override { refreshBorders(); }
    void shiftBorders(const Point& offset) override;
    void fitToBitmap() override;
    double zoomFactor() const override { return zoom_; }

    // The view window's zoom change: scales, resampler, overlays, grids.
    void setZoom(double zoom);
    // Resampler update; new display grids, every content bit set.
    void rebuildForZoom();
    void setVisibleTiles(const Rect& sourceTiles);
    void setOverlayScale(double zoom);
    // Passes at most limit dirty source tiles on to the display grids.
    void spreadDirty(int limit);
    // Whether a paint pass would draw anything: dirty tiles in the visible
    // range, queued feedback, or a path overlay with changes. A view with
    // nothing to draw is not painted at all by its timer.
    bool hasDrawingToDo() const;
    // Whether a display tile in the visible range shows a selection's or a
    // float's moving outline: what the frame's tick must keep moving.
    bool showsMovingOutline() const;
    // Composes display tile (x, y) into the three 8-bit tiles. When asked,
    // `changed` gets the part of the tile that differs from its last
    // drawing: the outline's bounding box when only the outline's step
    // marked it (unset when the outline has no pixel there), else the
    // whole tile.
    void composeTile(const Point& tile, PixBlk8& red, PixBlk8& green, PixBlk8& blue, Rect* changed = nullptr);
    // Display pixels to be drawn again whole (the painter's overlays).
    void markDisplayPixels(const Rect& pixels);
    // A paint pass composes ahead, on the engine's workers, the source tiles
    // of up to `count` display tiles that must be composed, from `first` on
    // in scan order through `dirty` within `range`; composeTile takes them
    // from there. Nothing happens when there is one worker or `first` was
    // covered already. The pass drops what it did not use.
    void composeAhead(const Point& first, const Rect& range, const Cache& dirty, int count);
    void dropComposedAhead();

    Resampler& resampler() { return resampler_; }
    FBitmap::CacheFBitmap& overlayGrid() { return overlayGrid_; }
    // Display grids (null before the first rebuild).
    Cache* contentGrid() const { return content_.get(); }
    Cache* displayScreenGrid() const { return screenTiles_.get(); }
    Cache* borderGrid() const { return border_.get(); }
    Cache* channelBorderTiles() const { return channelBorders_.get(); }
    Cache* floatBorderTiles() const { return floatBorders_.get(); }

    // Read and written by the painter.
    Point displayScan;
    Rect displayVisible;

protected:
    // A content mark drops the resampler's source cache.
    void contentMarked() override { resampler_.invalidateSourceCache(); }

private:
    // The grid dots of a display tile at origin (display pixels).
    void drawGridDots(const Point& origin, PixBlk8& red, PixBlk8& green, PixBlk8& blue) const;

    Resampler resampler_;
    double zoom_ = 1.0;
    std::unique_ptr<Cache> content_, screenTiles_, border_, channelBorders_, floatBorders_;
    // Display tiles marked only for the outline's step since their last
    // drawing: only the outline's pixels change there.
    std::unique_ptr<Cache> outlineOnly_;
    FBitmap::CacheFBitmap overlayGrid_;
    bool mustCompose(const Point& tile);

    struct Composite {
        PixBlkList list;
        PixBlk16 coverage;
    };
    // Source composites by tile, and the display tiles they were made for.
    std::map<std::pair<int, int>, Composite> ahead_;
    std::set<std::pair<int, int>> aheadFor_;
    // Work tiles of one composition; per view.
    PixBlkRGB colour16_;
    PixBlk16 coverage16_;
    PixBlk8 coverage8_;
    PixBlk1 floatPlane_, channelPlane_;
};

} // namespace QV
