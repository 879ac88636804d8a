// The engine's static objects, defined in this one translation unit so
// that they are constructed in this order and destroyed in the reverse
// order. The objects before the global object allocate through the engine
// allocator, which works from zero-initialised state.
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/TileCaches.h"

namespace QV {

// 1-2: block pools of 16-bit and 8-bit blocks.
// 3-4: release rings of 16-bit and 8-bit blocks.
// (The block store adds them here.)

// 5-6: display and draw tile caches, one element each until sized.
WorkBufferRing<DisplayTile> displayTileCache(1);
WorkBufferRing<DrawTile> drawTileCache(1);

// 7-9: tile-group tables of 1-bit, 8-bit and 16-bit bitmaps.
// (The tile groups add them here.)

// 10: the engine global object, last.
QVGlobal qvGlobal;

} // namespace QV
