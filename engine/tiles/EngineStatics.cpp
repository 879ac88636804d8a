// The engine's static objects, in one translation unit so that they are
// constructed in this order and destroyed in the reverse order.
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/TileCaches.h"

namespace QV {

// 1-4: block pools and release rings of 16-bit and 8-bit blocks.

// 5-6: display and draw tile caches: one element each until they are sized.
WorkBufferRing<DisplayTile> displayTileCache(1);
WorkBufferRing<DrawTile> drawTileCache(1);

// 7-9: tile-group tables of 1-bit, 8-bit and 16-bit bitmaps.

// 10: the engine global object, last.
constinit QVGlobal qvGlobal;

} // namespace QV
