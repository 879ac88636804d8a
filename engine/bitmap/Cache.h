#pragma once
// A grid of one bit per 64x64 tile: which tiles of a node must be looked at
// again. Nodes mark the grids registered on them; views derive their own
// grids from this one and give the marking operations their own bodies.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

class OverlayItem;
class RootPath;

class FBitmap::Cache {
public:
    Cache(int columns, int rows);
    Cache(const Cache& other);
    Cache& operator=(const Cache&) = delete;
    virtual ~Cache();

    virtual bool enabled() const { return enabled_ != 0; }
    virtual void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
    // New grid of that size, every bit set.
    virtual void resize(int columns, int rows);
    virtual bool testTile(const Point& tile) const;
    virtual void markPixelRect(const Rect& pixels, bool set);
    virtual void markPixel(const Point& pixel, bool set);
    virtual void markAll(bool set);
    virtual void markTileRect(const Rect& tiles, bool set);
    virtual void markTile(const Point& tile, bool set);
    virtual bool testPixel(const Point& pixel) const;
    // The screen and overlay forms address a second grid in the views.
    virtual bool testScreenTile(const Point& tile) const { return testTile(tile); }
    virtual void markScreenPixelRect(const Rect& pixels, bool set);
    virtual void markScreenPixel(const Point& pixel, bool set);
    virtual void markScreenAll(bool set) { markAll(set); }
    virtual void markScreenTileRect(const Rect& tiles, bool set) { markTileRect(tiles, set); }
    virtual void markScreenTile(const Point& tile, bool set) { markTile(tile, set); }
    virtual bool testScreenPixel(const Point& pixel) const;
    virtual void markOverlayRect(const Rect& pixels, bool set) { markScreenPixelRect(pixels, set); }
    virtual void markOverlayAll(bool set) { markScreenAll(set); }
    virtual void refreshBorders() {}
    virtual void markOverlayArea(const Rect& pixels, bool set) { markOverlayRect(pixels, set); }
    virtual void refreshBordersAgain() {}
    virtual void shiftBorders(const Point&) {}
    virtual void hook(void*) {}
    virtual void refreshBordersOnTreeChange() {}
    virtual void addFeedbackShape(OverlayItem*) {}
    virtual void addFeedbackShapes(Array<OverlayItem*>*) {}
    virtual Array<OverlayItem*>* feedbackShapes() { return nullptr; }
    virtual void clearFeedbackShapes() {}
    virtual Array<OverlayItem*>* shapeGroup(int) { return nullptr; }
    virtual int shapeGroupCount() { return 0; }
    virtual void fitToBitmap() {}
    virtual double zoomFactor() const { return 1.0; }
    // Moves position to the next dirty tile of range, scanning rows left to
    // right from position and wrapping round once to stop before start.
    virtual bool findNextDirty(Point& position, const Point& start, const Rect& range) const;
    virtual int memorySize() const;
    virtual bool showSelectionBorder() const { return false; }
    virtual void addPathOverlay(RootPath*) {}
    virtual void removePathOverlay(RootPath*) {}

    // For a grid that holds no bits yet: size, flag and a copy of the bits.
    void copyFrom(const Cache& other);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int stride() const { return stride_; }
    int byteCount() const { return bytes_; }
    const uint8_t* bits() const { return bits_; }

    static int strideFor(int columns) { return ((columns + 7) / 8 + 3) / 4 * 4; }

protected:
    // Sets or clears the masked bits of one byte; other threads may mark
    // the same word at the same time.
    void applyMask(int byteIndex, uint8_t mask, bool set);
    void allocate(int columns, int rows);
    uint8_t loadByte(int byteIndex) const;

    uint8_t* bits_ = nullptr;
    int columns_ = 0;
    int rows_ = 0;
    int stride_ = 0;
    int bytes_ = 0;
    uint8_t enabled_ = 0;
};

} // namespace QV
