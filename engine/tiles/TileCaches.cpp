/*
 * Remembers how many elements the draw tile cache should have and resizes the ring under its lock,
 * at once or on the first applyPendingDrawCacheCount.
 */
#include "engine/tiles/TileCaches.h"

namespace QV {
namespace {

constinit int rememberedDrawCount = 20;
constinit bool drawCountPending = true;

} // namespace

std::mutex& drawTileCacheLock()
{
    static std::mutex lock;
    return lock;
}

void setDrawCacheCount(int n)
{
    // Asking for 20 at the start resizes nothing; applyPendingDrawCacheCount does it later.
    if (n == rememberedDrawCount)
        return;
    resizeDrawCache(n);
    rememberedDrawCount = n;
}

void resizeDrawCache(int n)
{
    std::lock_guard<std::mutex> lock(drawTileCacheLock());
    drawTileCache.resize(n);
}

void applyPendingDrawCacheCount()
{
    if (!drawCountPending)
        return;
    resizeDrawCache(rememberedDrawCount);
    drawCountPending = false;
}

int drawCacheCount() { return rememberedDrawCount; }

} // namespace QV
