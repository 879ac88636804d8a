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

    FBitmap* node() const { return node_; }

private:
    FBitmap* node_;
};

// The change grid of a saved selection; the views give it its meaning.
class FBitmap::CacheSelection2 : public FBitmap::CacheFBitmap {
public:
    explicit CacheSelection2(FBitmap* node) : CacheFBitmap(node) {}
};

} // namespace QV
