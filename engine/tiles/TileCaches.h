#pragma once
// The display and draw tile caches: work-buffer rings shared by the views
// and the compose cache.
#include <cstdint>
#include <mutex>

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

// One element of the display tile cache: a finished display tile. Planes
// 0 to 3 are red, green, blue and coverage; of the one-bit planes the views
// use 0 (floating-selection marks) and 1 (channel marks). A uniform plane's
// samples mean nothing; its value stands for all of them (8-bit values as
// byte x 257).
struct DisplayTile : WorkBufferElement<DisplayTile> {
    static constexpr int kMemorySize = 18456;

    uint8_t planes[4][64 * 64];
    uint8_t bits[4][512];
    uint16_t values[4] = {0, 0, 0, 0};
    uint16_t bitValues[2] = {0, 0};
    uint8_t uniform[4] = {1, 1, 1, 1};
    uint8_t bitsUniform[4] = {1, 1, 1, 1};
};

extern WorkBufferRing<DisplayTile> displayTileCache;
extern WorkBufferRing<DrawTile> drawTileCache;

// Held around every loan, return and use of a draw tile element: the
// workers of a fan-out compose through the compose cache at once.
std::mutex& drawTileCacheLock();

// Sets the draw tile cache's count (nothing when it is the remembered one).
void setDrawCacheCount(int n);
// Resizes the draw tile cache.
void resizeDrawCache(int n);
// The first bitmap node sizes the cache to the remembered count once.
void applyPendingDrawCacheCount();
int drawCacheCount();

} // namespace QV
