#pragma once
// A tile grid bound to one node and sized to it.
#include "engine/bitmap/Cache.h"

namespace QV {

class FBitmap::CacheFBitmap : public FBitmap::Cache {
public:
    explicit CacheFBitmap(FBitmap* node);
    CacheFBitmap(const CacheFBitmap& other) = default;

    // Follows the node's size, keeping the bits both grids have.
    void fitToBitmap() override;
    int memorySize() const override { return bytes_ + static_cast<int>(sizeof(CacheFBitmap)); }

    FBitmap* node() const { return node_; }

private:
    FBitmap* node_;
};

// The change grid of a saved selection: every mark tells each view of the
// document first, as an overlay change over the same area.
class FBitmap::CacheSelection2 : public FBitmap::CacheFBitmap {
public:
    explicit CacheSelection2(FBitmap* node) : CacheFBitmap(node) {}

    void markAll(bool set) override;
    void markTileRect(const Rect& tiles, bool set) override;
    void markTile(const Point& tile, bool set) override;

private:
    // The document's top node, where the broadcasts start.
    FBitmap* documentTop() const;
};

} // namespace QV
