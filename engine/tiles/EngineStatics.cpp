// The engine's static objects, defined in this one translation unit so
// that they are constructed in this order and destroyed in the reverse
// order. The objects before the global object allocate through the engine
// allocator, which works from zero-initialised state.
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/TileCaches.h"
#include "engine/tiles/TileGroupTable.h"

namespace QV {

// 1-4: block pools and release rings of 16-bit and 8-bit blocks.
namespace {
BlockPool gPool16(8192);
BlockPool gPool8(4096);
BlockRing gRing16;
BlockRing gRing8;
std::mutex gMutex16;
std::mutex gMutex8;
BlockStore gStore16(gPool16, gRing16, gMutex16);
BlockStore gStore8(gPool8, gRing8, gMutex8);
} // namespace

BlockStore& store16() { return gStore16; }
BlockStore& store8() { return gStore8; }

// 5-6: display and draw tile caches: one element each until they are sized.
WorkBufferRing<DisplayTile> displayTileCache(1);
WorkBufferRing<DrawTile> drawTileCache(1);

// 7-9: tile-group tables of 1-bit, 8-bit and 16-bit bitmaps.
namespace {
TileGroupTable gGroups1;
TileGroupTable gGroups8;
TileGroupTable gGroups16;
} // namespace

TileGroupTable& tileGroups1() { return gGroups1; }
TileGroupTable& tileGroups8() { return gGroups8; }
TileGroupTable& tileGroups16() { return gGroups16; }

// 10: the engine global object, last.
constinit QVGlobal qvGlobal;

} // namespace QV
