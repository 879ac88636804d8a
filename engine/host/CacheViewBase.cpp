#include "engine/host/CacheViewBase.h"

#include <cmath>
#include <new>

#include "engine/tiles/Err.h"
#include "engine/tiles/RectOps.h"
#include "engine/tiles/TileCaches.h"

namespace QV {

namespace {

// The display settings of the process; user-interface thread only.
struct DisplaySettings {
    int tileCacheSize = 500;
    bool dither = false;
    bool fineConvert = false;
    float gamma = 0.05f;
    bool tablesPending = true;
};

DisplaySettings& settings()
{
    static DisplaySettings s;
    return s;
}

Array<FBitmap::CacheViewBase*>& registry()
{
    static Array<FBitmap::CacheViewBase*> views;
    return views;
}

void refreshEveryView()
{
    Array<FBitmap::CacheViewBase*>& views = registry();
    for (int i = 0; i < views.count(); ++i)
        views[i]->refreshAll();
}

void resizeDisplayCache(int entries)
{
    try {
        displayTileCache.resize(entries);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory();
    }
}

} // namespace

// Defined with the tables.
void buildToneTables(float gamma);

FBitmap::CacheViewBase::CacheViewBase(FBitmap* node) : CacheFBitmap(node)
{
    resizeDisplayCache(settings().tileCacheSize);
    ensureToneTables();
    registry().add(this);
}

FBitmap::CacheViewBase::~CacheViewBase()
{
    Array<CacheViewBase*>& views = registry();
    const int at = find(views, static_cast<CacheViewBase*>(this));
    if (at >= 0)
        views.remove(at, 1);
    deleteTileIndexes();
}

void FBitmap::CacheViewBase::deleteTileIndexes()
{
    for (int i = 0; i < tileIndexes_.count(); ++i)
        delete tileIndexes_[i];
    tileIndexes_.clear();
}

void FBitmap::CacheViewBase::refreshAll()
{
    deleteTileIndexes();
    markScreenAll(true);
}

void FBitmap::CacheViewBase::setTileCacheSize(int entries)
{
    if (entries < 0)
        entries = 0;
    if (entries == settings().tileCacheSize && displayTileCache.count() == entries)
        return;
    settings().tileCacheSize = entries;
    resizeDisplayCache(entries);
}

int FBitmap::CacheViewBase::tileCacheSize() { return settings().tileCacheSize; }

void FBitmap::CacheViewBase::setDither(bool on)
{
    if (on == settings().dither)
        return;
    settings().dither = on;
    refreshEveryView();
}

bool FBitmap::CacheViewBase::dither() { return settings().dither; }

void FBitmap::CacheViewBase::setFineConvert(bool on)
{
    if (on == settings().fineConvert)
        return;
    settings().fineConvert = on;
    refreshEveryView();
}

bool FBitmap::CacheViewBase::fineConvert() { return settings().fineConvert; }

void FBitmap::CacheViewBase::setDisplayGamma(float value)
{
    // A hand-edited setting must not index past the tables.
    if (std::isnan(value))
        return;
    value = value < -0.5f ? -0.5f : value > 0.5f ? 0.5f : value;
    if (value == settings().gamma)
        return;
    settings().gamma = value;
    buildToneTables(value);
    refreshEveryView();
}

float FBitmap::CacheViewBase::displayGamma() { return settings().gamma; }

void FBitmap::CacheViewBase::ensureToneTables()
{
    DisplaySettings& s = settings();
    if (!s.tablesPending)
        return;
    resizeDisplayCache(s.tileCacheSize);
    buildToneTables(s.gamma);
    s.tablesPending = false;
}

int FBitmap::CacheViewBase::viewCount() { return registry().count(); }

FBitmap::CacheViewBase* FBitmap::CacheViewBase::view(int i) { return registry()[i]; }

} // namespace QV
