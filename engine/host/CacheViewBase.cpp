/*
 * Holds what a view's renderer needs whatever its zoom: the dirty grids over the source tiles, the
 * cached display tile indexes, queued feedback shapes, path overlays and the process-wide display
 * settings. A content mark goes to the view's own grid and to screen_, a screen mark to screen_
 * alone, so a redraw can be asked for without making pixels again. Live views are listed in a
 * registry, through which a changed setting discards their cached tiles and marks them for
 * drawing. Settings and registry are plain statics without a lock.
 */
#include "engine/host/CacheViewBase.h"

#include <cmath>
#include <new>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/View.h"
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
    // True until ensureToneTables has built the tables for the first time.
    bool tablesPending = true;
};

DisplaySettings& settings()
{
    static DisplaySettings s;
    return s;
}

// The pointers are not owned: a view enters itself in its constructor and leaves in its
// destructor.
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

// A display setting every view draws with: a change redraws them all.
void changeDisplaySetting(bool& setting, bool on)
{
    // Setting the same value again must not cost every view its cached tiles.
    if (on == setting)
        return;
    setting = on;
    refreshEveryView();
}

void resizeDisplayCache(int entries)
{
    try {
        // The tile cache is shared by all views, so a resize affects each of them. Callers see the
        // engine's own error instead of bad_alloc.
        displayTileCache.resize(entries);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory();
    }
}

} // namespace

// Defined with the tables.
void buildToneTables(float gamma);

FBitmap::CacheViewBase::CacheViewBase(FBitmap* node) : CacheFBitmap(node), screen_(node)
{
    resetVisibleRange();
    const PixBlkRGB& board = checkerboardTile();
    checker_[0].fromPixBlk16(board.red);
    checker_[1].fromPixBlk16(board.green);
    checker_[2].fromPixBlk16(board.blue);
    // The cache and the tone tables come before the registration, so a failure in them leaves no
    // entry to take back.
    resizeDisplayCache(settings().tileCacheSize);
    ensureToneTables();
    registry().add(this);
    try {
        // Paths that the document already has get their overlays now.
        if (FBitmapRoot* root = node->root)
            for (int i = 0; i < root->paths.count(); ++i)
                addPathOverlay(root->paths[i]);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        registry().remove(registry().count() - 1, 1);
        // The view has just added itself, so the last registry entry is its own. The overlays made
        // so far are freed here as well.
        for (int i = 0; i < overlays_.count(); ++i)
            delete overlays_[i];
        throw;
    }
}

FBitmap::CacheViewBase::~CacheViewBase()
{
    // Leaves the registry first, so that no setting change can reach a view that is being taken
    // apart.
    Array<CacheViewBase*>& views = registry();
    const int at = find(views, static_cast<CacheViewBase*>(this));
    if (at >= 0)
        views.remove(at, 1);
    deleteTileIndexes();
    for (int i = 0; i < overlays_.count(); ++i)
        delete overlays_[i];
    overlays_.clear();
    clearFeedbackShapes();
}

void FBitmap::CacheViewBase::resetVisibleRange()
{
    // The range is inclusive, hence the - 1; it depends on the grid's present size and must be
    // reset after each fit.
    visible_.set(0, 0, columns() - 1, rows() - 1, false);
}

// ------------------------------------------------------------------ grids

void FBitmap::CacheViewBase::markPixelRect(const Rect& pixels, bool set)
{
    // Changed content must also be drawn, so the mark goes to both grids. contentMarked then lets
    // a derived view drop what it has cached from the source; it is called for clearing marks too.
    // The other content marks below follow the same pattern.
    Cache::markPixelRect(pixels, set);
    screen_.markPixelRect(pixels, set);
    contentMarked();
}

void FBitmap::CacheViewBase::markPixel(const Point& pixel, bool set)
{
    Cache::markPixel(pixel, set);
    screen_.markPixel(pixel, set);
    contentMarked();
}

void FBitmap::CacheViewBase::markAll(bool set)
{
    Cache::markAll(set);
    screen_.markAll(set);
    contentMarked();
}

void FBitmap::CacheViewBase::markTileRect(const Rect& tiles, bool set)
{
    Cache::markTileRect(tiles, set);
    screen_.markTileRect(tiles, set);
    contentMarked();
}

void FBitmap::CacheViewBase::markTile(const Point& tile, bool set)
{
    Cache::markTile(tile, set);
    screen_.markTile(tile, set);
    contentMarked();
}

bool FBitmap::CacheViewBase::testScreenTile(const Point& tile) const { return screen_.testTile(tile); }

// Screen marks leave the content grid and contentMarked alone: the tile is drawn again from pixels
// that are still valid.
void FBitmap::CacheViewBase::markScreenPixelRect(const Rect& pixels, bool set) { screen_.markPixelRect(pixels, set); }

void FBitmap::CacheViewBase::markScreenPixel(const Point& pixel, bool set) { screen_.markPixel(pixel, set); }

void FBitmap::CacheViewBase::markScreenAll(bool set) { screen_.markAll(set); }

void FBitmap::CacheViewBase::markScreenTileRect(const Rect& tiles, bool set) { screen_.markTileRect(tiles, set); }

void FBitmap::CacheViewBase::markScreenTile(const Point& tile, bool set) { screen_.markTile(tile, set); }

bool FBitmap::CacheViewBase::testScreenPixel(const Point& pixel) const { return screen_.testPixel(pixel); }

void FBitmap::CacheViewBase::fitToBitmap()
{
    CacheFBitmap::fitToBitmap();
    scanPosition = Point(0, 0);
    // Must follow the fit of the grid, because columns() and rows() supply the new range.
    resetVisibleRange();
    screen_.fitToBitmap();
    // The indexes were sized for the old node, so their tiles no longer match.
    deleteTileIndexes();
    prunePathOverlays();
}

int FBitmap::CacheViewBase::memorySize() const
{
    // Counts the feedback queue's pointers, not the shapes behind them.
    return byteCount() + screen_.byteCount() + static_cast<int>(sizeof(CacheViewBase)) +
           feedback_.capacity() * static_cast<int>(sizeof(OverlayItem*));
}

// --------------------------------------------------------------- feedback

namespace {

OverlayItem* copyFeedbackShape(const OverlayItem* shape)
{
    // A GStroke is copied by its own duplicate, other shapes by clone. The shape is never null
    // here, as addFeedbackShape returns early for that.
    if (const auto* stroke = dynamic_cast<const GStroke*>(shape))
        return stroke->duplicate();
    return shape->clone();
}

} // namespace

void FBitmap::CacheViewBase::addFeedbackShape(OverlayItem* shape)
{
    if (!shape)
        return;
    // The queue keeps a copy, so the caller still owns the shape passed in; clearFeedbackShapes
    // deletes the copies.
    OverlayItem* copy = copyFeedbackShape(shape);
    try {
        feedback_.add(copy);
    } catch (...) {
        delete copy;
        throw;
    }
}

void FBitmap::CacheViewBase::addFeedbackShapes(Array<OverlayItem*>* shapes)
{
    if (!shapes)
        return;
    // Room first, so that a failure leaves the queue as it was.
    feedback_.reserve(shapes->count());
    for (int i = 0; i < shapes->count(); ++i)
        addFeedbackShape((*shapes)[i]);
}

void FBitmap::CacheViewBase::clearFeedbackShapes()
{
    for (int i = 0; i < feedback_.count(); ++i)
        delete feedback_[i];
    feedback_.clear();
}

Array<OverlayItem*>* FBitmap::CacheViewBase::shapeGroup(int index) { return node()->overlayRow(index); }

int FBitmap::CacheViewBase::shapeGroupCount() { return node()->overlays.count(); }

// ---------------------------------------------------------- path overlays

void FBitmap::CacheViewBase::addPathOverlay(RootPath* path)
{
    auto* basis = dynamic_cast<FStroke::Basis*>(path);
    // Paths of another kind get no overlay and are passed over silently.
    if (!basis)
        return;
    auto* view = new FStroke::View(basis);
    try {
        overlays_.add(view);
    } catch (...) {
        delete view;
        throw;
    }
    // The basis learns of the view only after the list holds it; the other way round, a failed add
    // would leave the basis pointing at a deleted view.
    basis->addView(view);
}

void FBitmap::CacheViewBase::removePathOverlay(RootPath* path)
{
    auto* basis = dynamic_cast<FStroke::Basis*>(path);
    for (int i = 0; i < overlays_.count(); ++i)
        if (overlays_[i]->basis == basis && basis) {
            overlays_.remove(i, 1);
            return;
        }
}

void FBitmap::CacheViewBase::prunePathOverlays()
{
    // Runs backwards so that a removal does not shift entries still to be visited. An overlay
    // without a basis has lost its path.
    for (int i = overlays_.count() - 1; i >= 0; --i)
        if (!overlays_[i]->basis) {
            delete overlays_[i];
            overlays_.remove(i, 1);
        }
}

// ---------------------------------------------------------------- options

void FBitmap::CacheViewBase::setPathHighlight(bool on)
{
    if ((pathHighlight_ != 0) == on)
        return;
    // The highlight changes only how paths are drawn, so the content stays valid and a screen mark
    // is enough.
    markScreenAll(true);
    pathHighlight_ = on ? 1 : 0;
}

void FBitmap::CacheViewBase::setShowSelectionBorder(bool on)
{
    // Only the change from shown to hidden is announced, from the root if there is one, else from
    // the node itself.
    if ((showSelectionBorder_ != 0) != on && !on) {
        FBitmap* top = node()->root ? node()->root : node();
        top->broadcastForgetSelection();
    }
    showSelectionBorder_ = on ? 1 : 0;
}

void FBitmap::CacheViewBase::deleteTileIndexes()
{
    for (int i = 0; i < tileIndexes_.count(); ++i)
        delete tileIndexes_[i];
    tileIndexes_.clear();
}

void FBitmap::CacheViewBase::refreshAll()
{
    // Without an index no stored tile is found, so tiles are composed anew even where the content
    // bits are clear. The screen mark alone would show the old pixels again.
    deleteTileIndexes();
    markScreenAll(true);
}

void FBitmap::CacheViewBase::setTileCacheSize(int entries)
{
    if (entries < 0)
        entries = 0;
    // The cache's real count is checked too, since the setting can be equal while the cache does
    // not have that size yet.
    if (entries == settings().tileCacheSize && displayTileCache.count() == entries)
        return;
    settings().tileCacheSize = entries;
    resizeDisplayCache(entries);
}

int FBitmap::CacheViewBase::tileCacheSize() { return settings().tileCacheSize; }

void FBitmap::CacheViewBase::setDither(bool on) { changeDisplaySetting(settings().dither, on); }

bool FBitmap::CacheViewBase::dither() { return settings().dither; }

void FBitmap::CacheViewBase::setFineConvert(bool on) { changeDisplaySetting(settings().fineConvert, on); }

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
    // The tables must be ready before the views are told to draw again, as composing reads the
    // tone from them.
    buildToneTables(value);
    refreshEveryView();
}

float FBitmap::CacheViewBase::displayGamma() { return settings().gamma; }

void FBitmap::CacheViewBase::ensureToneTables()
{
    DisplaySettings& s = settings();
    // Each view's constructor calls this, but the tables are built once; later changes go through
    // setDisplayGamma. The flag is cleared last, so a failure leaves the work to the next call.
    if (!s.tablesPending)
        return;
    resizeDisplayCache(s.tileCacheSize);
    buildToneTables(s.gamma);
    s.tablesPending = false;
}

int FBitmap::CacheViewBase::viewCount() { return registry().count(); }

// Positions follow the order of creation and shift when a view is destroyed, so an index should
// not be kept.
FBitmap::CacheViewBase* FBitmap::CacheViewBase::view(int i) { return registry()[i]; }

} // namespace QV
