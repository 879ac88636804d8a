#pragma once
// A small picture of one node for the book panels: the node point-sampled
// to fit the icon, centred on white, three 8-bit planes. It is a tile grid
// registered on the node, so only changed tiles are sampled again, a few
// at a time within the panel's budget.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

class FBitmap::CacheIcon : public FBitmap::CacheFBitmap {
public:
    CacheIcon(FBitmap* node, int iconWidth, int iconHeight);
    ~CacheIcon() override = default;

    // Rebuilds the sampling for the node's size; everything dirty.
    void layout();
    void fitToBitmap() override { layout(); }
    // Handles dirty tiles until the budget (ms) is spent; the number handled.
    int updateTiles(int budget);
    // The planes (red, green, blue) after an update; clears changed.
    const uint8_t* image(int& width, int& height, int budget);
    // Each plane as one 64x64 tile (b x 257); 0 and nothing copied unless
    // the icon is 64 x 64.
    int imageAsTile(PixBlk16& red, PixBlk16& green, PixBlk16& blue, int budget);

    // Overlay changes never reach thumbnails.
    void markScreenPixelRect(const Rect&, bool) override {}
    void markScreenPixel(const Point&, bool) override {}
    void markScreenAll(bool) override {}
    void markScreenTileRect(const Rect&, bool) override {}
    void markScreenTile(const Point&, bool) override {}
    bool testScreenPixel(const Point&) const override { return false; }
    double zoomFactor() const override { return scale_; }
    int memorySize() const override;

    bool changed() const { return changed_ != 0; }
    int scaledWidth() const { return scaledWidth_; }
    int scaledHeight() const { return scaledHeight_; }
    Point offset() const { return Point(offsetX_, offsetY_); }
    // (x within the tile, destination column) of every column sampling
    // tile column k; likewise for rows.
    const std::vector<std::pair<int, int>>& columnList(int k) const { return columns_[static_cast<size_t>(k)]; }
    int columnListCount() const { return static_cast<int>(columns_.size()); }
    const std::vector<std::pair<int, int>>& rowList(int k) const { return rows_[static_cast<size_t>(k)]; }
    int rowListCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Point scanPosition() const { return scan_; }

private:
    void renderTile(const Point& tile);

    Color16 background_{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::vector<uint8_t> pixels_;
    uint8_t changed_ = 0;
    Point scan_;
    std::vector<std::vector<std::pair<int, int>>> columns_, rows_;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    double scale_ = 1.0;
    int iconWidth_, iconHeight_;
    int planeSize_;
};

} // namespace QV
