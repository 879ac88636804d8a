#pragma once
// The display and draw tile caches: work-buffer rings shared by the views
// and the compose cache.
#include <cstdint>

#include "engine/tiles/WorkBufferRing.h"

namespace QV {

// One element of the draw tile cache (65552 bytes in the stored figures).
struct DrawTile : WorkBufferElement<DrawTile> {
    static constexpr int kBlockSamples = 64 * 64;
    static constexpr int kMemorySize = 65552;

    uint16_t samples[4][kBlockSamples];   // red, green, blue, coverage
    uint8_t spare[32768];
    uint16_t fillValues[4];
    uint8_t uniformFlags[4];
};

// One element of the display tile cache; its layout belongs to the views.
struct DisplayTile : WorkBufferElement<DisplayTile> {
    static constexpr int kMemorySize = 18456;

    uint8_t data[kMemorySize - 4];
};

extern WorkBufferRing<DisplayTile> displayTileCache;
extern WorkBufferRing<DrawTile> drawTileCache;

// Sets the draw tile cache's count (nothing when it is the remembered one).
void setDrawCacheCount(int n);
// Resizes the draw tile cache.
void resizeDrawCache(int n);
// The first bitmap node sizes the cache to the remembered count once.
void applyPendingDrawCacheCount();
int drawCacheCount();

} // namespace QV
