#pragma once
// Composition of many tiles at once on the engine's workers (flattening,
// export, thumbnails, a view's repaint of many tiles). Single tiles go
// through FBitmap::composeTile as before.
#include <functional>
#include <vector>

#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

class FBitmap;
class PixBlk16;
class PixBlkList;

// A finished tile: its origin in the node's pixels, the composite and its
// coverage, as composeTile gives them. The sink may take (move or share)
// the blocks.
using ComposedTileSink = std::function<void(const Point& origin, PixBlkList& list, PixBlk16& coverage)>;

// Composes every tile whose 64x64-aligned origin lies in the tile rectangle
// `tiles` (tile columns and rows, inclusive) of `node`, and hands each to
// `sink` on the calling thread, in any order.
//
// Thread safety: the caller holds the document (nothing in the tree
// changes until this returns; idle packing and the filter worker keep
// their own rules). Before the fan-out the tree's lazily built state is
// built on the calling thread: each node's compose preparation and read
// state (gradient rows and strips), channels and patterns included, and
// every packed tile of the tree unpacked (a read unpacks in place). The
// workers borrow the tree's blocks without counting them; what they hand
// out is counted. Adjustment layers' filters, written for one thread, take
// turns.
//
// The compose cache: by default the workers bypass it, so no cache record,
// change grid or draw tile element is read or written by them, and another
// thread may compose the same tree through its cache meanwhile. With
// ComposeThroughCache (a view's repaint, on the thread that owns the
// caches) the workers use it: the tables and change grids are built before
// the fan-out, each record and grid bit of a tile is touched only by the
// thread composing that tile (grid bits are atomic), draw tile elements are
// lent and used under their lock, and what may reach another tile's record
// (a repeated pattern, a filter) composes uncached. A caller whose thread
// bypasses the cache (a filter worker) bypasses it on the workers too.
enum class FanOutCache { Bypass, ComposeThroughCache };

// The caller's thread takes part; the sink runs with the caller's own
// cache setting.
void composeTiles(FBitmap* node, const Rect& tiles, const ComposedTileSink& sink,
                  FanOutCache cache = FanOutCache::Bypass);

// The same for a list of tile origins (pixels, multiples of 64; a list
// holding another composes nothing).
void composeTiles(FBitmap* node, const std::vector<Point>& origins, const ComposedTileSink& sink,
                  FanOutCache cache = FanOutCache::Bypass);

// The same, with `write` called on the worker that composed the tile (any
// thread, concurrently for different tiles): for filling disjoint parts of
// one buffer.
void composeTilesOnWorkers(FBitmap* node, const Rect& tiles, const ComposedTileSink& write,
                           FanOutCache cache = FanOutCache::Bypass);

// True on a thread that composes for a fan-out (a worker, or the caller
// while it takes part).
bool insideTileFanOut();

} // namespace QV
