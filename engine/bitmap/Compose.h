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

// Bypasses the cache (when on) until the scope ends; never lifts a bypass.
class ComposeBypassScope {
public:
    explicit ComposeBypassScope(bool on = true) : old_(composeCacheBypassed()) { setComposeCacheBypassed(old_ || on); }
    ComposeBypassScope(const ComposeBypassScope&) = delete;
    ComposeBypassScope& operator=(const ComposeBypassScope&) = delete;
    ~ComposeBypassScope() { setComposeCacheBypassed(old_); }

private:
    bool old_;
};

// On a thread that composes for a fan-out, reads of stored 16-bit tiles
// borrow their blocks instead of counting them: the tree is held unchanged,
// so every owner outlives the read. Blocks shared with another document
// stay safe, as that document only drops its own count. Results are owned
// again before they leave the fan-out (and before a filter sees them).
bool composeBorrowsTiles();
void setComposeBorrowsTiles(bool on);

class ComposeBorrowScope {
public:
    explicit ComposeBorrowScope(bool on) : old_(composeBorrowsTiles()) { setComposeBorrowsTiles(on); }
    ComposeBorrowScope(const ComposeBorrowScope&) = delete;
    ComposeBorrowScope& operator=(const ComposeBorrowScope&) = delete;
    ~ComposeBorrowScope() { setComposeBorrowsTiles(old_); }

private:
    bool old_;
};

// Counts every borrowed block of a composite, so that it may be kept.
void ownBlocks(PixBlkList& list, PixBlk16& coverage);

// Applies an adjustment layer's filter to a tile's composite (the filter
// side installs it; without it an adjustment layer changes nothing).
using FilterLayerApply = void (*)(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                                  const Point& layerOrigin);
void setFilterLayerApply(FilterLayerApply fn);
void applyFilterLayer(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                      const Point& layerOrigin);

} // namespace QV
