#pragma once
// Composition services outside the node class: the per-thread bypass of the
// compose cache and the hook through which adjustment layers filter a tile.
#include "engine/tiles/Point.h"

namespace QV {

class FBitmap;
class PixBlk16;
class PixBlkList;

// A worker thread composes with the compose cache bypassed: no lookup,
// store or table creation, so the draw tile cache stays the user-interface
// thread's.
bool composeCacheBypassed();
void setComposeCacheBypassed(bool on);

class ComposeBypassScope {
public:
    ComposeBypassScope() : old_(composeCacheBypassed()) { setComposeCacheBypassed(true); }
    ComposeBypassScope(const ComposeBypassScope&) = delete;
    ComposeBypassScope& operator=(const ComposeBypassScope&) = delete;
    ~ComposeBypassScope() { setComposeCacheBypassed(old_); }

private:
    bool old_;
};

// Applies an adjustment layer's filter to a tile's composite (the filter
// side installs it; without it an adjustment layer changes nothing).
using FilterLayerApply = void (*)(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                                  const Point& layerOrigin);
void setFilterLayerApply(FilterLayerApply fn);
void applyFilterLayer(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                      const Point& layerOrigin);

} // namespace QV
