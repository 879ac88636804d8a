#include "engine/tiles/TileCaches.h"

namespace QV {
namespace {

constinit int rememberedDrawCount = 20;
constinit bool drawCountPending = true;

} // namespace

void setDrawCacheCount(int n)
{
    if (n == rememberedDrawCount)
        return;
    drawTileCache.resize(n);
    rememberedDrawCount = n;
}

void resizeDrawCache(int n) { drawTileCache.resize(n); }

void applyPendingDrawCacheCount()
{
    if (!drawCountPending)
        return;
    resizeDrawCache(rememberedDrawCount);
    drawCountPending = false;
}

int drawCacheCount() { return rememberedDrawCount; }

} // namespace QV
