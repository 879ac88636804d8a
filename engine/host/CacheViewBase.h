#pragma once
// The zoom-independent part of a document view's renderer: its grids of
// the node's tiles (content and screen), its display options, the path
// overlays and queued feedback shapes, its display tile indexes, and the
// process-wide display settings, tables and registry of views that a
// settings change refreshes.
#include <cstdint>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/host/DisplayTileStore.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Rect.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

class GStroke;
class Pinsel;
namespace FStroke {
class View;
}

class FBitmap::CacheViewBase : public FBitmap::CacheFBitmap {
public:
    explicit CacheViewBase(FBitmap* node);
    ~CacheViewBase() override;

    // Drops every tile index and marks the whole screen.
    virtual void refreshAll();

    // --- the grids: content marks both, overlays only the screen grid ---
    void markPixelRect(const Rect& pixels, bool set) override;
    void markPixel(const Point& pixel, bool set) override;
    void markAll(bool set) override;
    void markTileRect(const Rect& tiles, bool set) override;
    void markTile(const Point& tile, bool set) override;
    bool testScreenTile(const Point& tile) const override;
    void markScreenPixelRect(const Rect& pixels, bool set) override;
    void markScreenPixel(const Point& pixel, bool set) override;
    void markScreenAll(bool set) override;
    void markScreenTileRect(const Rect& tiles, bool set) override;
    void markScreenTile(const Point& tile, bool set) override;
    bool testScreenPixel(const Point& pixel) const override;
    void fitToBitmap() override;
    int memorySize() const override;
    bool showSelectionBorder() const override { return showSelectionBorder_ != 0; }

    // --- feedback: copies that keep tag and anchor ---
    void addFeedbackShape(OverlayItem* shape) override;
    void addFeedbackShapes(Array<OverlayItem*>* shapes) override;
    Array<OverlayItem*>* feedbackShapes() override { return &feedback_; }
    void clearFeedbackShapes() override;
    Array<OverlayItem*>* shapeGroup(int index) override;
    int shapeGroupCount() override;

    // --- path overlays, one per path of the document root ---
    void addPathOverlay(RootPath* path) override;
    // Takes the overlay off the list; the caller deletes it.
    void removePathOverlay(RootPath* path) override;
    Array<FStroke::View*>& pathOverlays() { return overlays_; }
    // Deletes and drops overlays whose path set is gone.
    void prunePathOverlays();

    // --- options ---
    const Rect& visibleTiles() const { return visible_; }
    void setPathHighlight(bool on);
    bool pathHighlight() const { return pathHighlight_ != 0; }
    void setShowSelectionBorder(bool on);
    // The screen grid, for the painter.
    FBitmap::CacheFBitmap& screenGrid() { return screen_; }
    const PixBlk8& checkerboard(int channel) const { return checker_[channel]; }

    // --- input: the view's grid and overlay lent to the tool engine ---
    void mouseDown(Pinsel* engine, void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser);
    void mouseUp(Pinsel* engine, void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser);
    void mouseMove(Pinsel* engine, void* context, const TmpPoint<float>& point, uint16_t pressure, bool eraser);
    void keyDown(Pinsel* engine, void* context, int key, int flags);
    void keyUp(Pinsel* engine, void* context, int key, int flags);
    // The tag of the first anchored handle shape under the point, or -1.
    int handleAt(const TmpPoint<float>& point);

    // Set directly by the view window.
    Point scanPosition;
    float gridStepX = 20.0f;
    float gridStepY = 20.0f;
    uint8_t showGrid = 0;
    uint8_t snapToGrid = 0;

    Array<DisplayTileIndex*>& tileIndexes() { return tileIndexes_; }

    // --- process-wide display settings (user-interface thread) ---
    static void setTileCacheSize(int entries);
    static int tileCacheSize();
    static void setDither(bool on);
    static bool dither();
    static void setFineConvert(bool on);
    static bool fineConvert();
    // Kept within -0.5 ... 0.5; a NaN changes nothing.
    static void setDisplayGamma(float value);
    static float displayGamma();
    static void ensureToneTables();
    static int viewCount();
    static CacheViewBase* view(int i);

    // --- display conversion ---
    // 0x00BBGGRR through the tone tables.
    static uint32_t toDisplayColor(uint32_t colour);
    static void convertTilePlain(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void convertTileFine(const PixBlkRGB& in, PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void applyDisplayTone(PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static void ditherTile(PixBlk8& red, PixBlk8& green, PixBlk8& blue);
    static const PixBlkRGB& checkerboardTile();
    static const uint16_t* toneTable16();
    static const uint8_t* toneTable8();
    // Per 8-bit value: 5-bit level << 10 | run position << 5 | low fill.
    static const uint16_t* ditherLevels();
    // Gammas this close to 0 leave colours as they are.
    static constexpr float kNeutralGamma = 0.001f;

protected:
    // After every content mark, once both grids have it.
    virtual void contentMarked() {}
    void deleteTileIndexes();
    void resetVisibleRange();
    void setVisibleRangeClamped(const Rect& tiles);

    Array<DisplayTileIndex*> tileIndexes_;
    Array<OverlayItem*> feedback_;
    Rect visible_;
    uint8_t showSelectionBorder_ = 1;
    FBitmap::CacheFBitmap screen_;
    PixBlk8 checker_[3];
    uint8_t pathHighlight_ = 1;
    Array<FStroke::View*> overlays_;
};

} // namespace QV
