/*
 * Turns changes in the node's source tiles into finished display tiles at the view's zoom. Marks
 * arrive on the source-sized grids; spreadDirty moves them to display-sized grids that record
 * separately what needs new pixels, a new border or just a redraw. composeTile then makes one
 * display tile from the tile cache, from composites that composeAhead prepared, or by resampling,
 * and clears that tile's marks. The display grids fit one zoom and one node size, so setZoom and
 * fitToBitmap both end in rebuildForZoom.
 */
#include "engine/host/CacheView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/geometry/path/View.h"

namespace QV {

namespace {

bool viewPlaneHasBits(const PixBlk1& plane)
{
    // Without data the plane is uniform and value stands for all its bits.
    if (!plane.data)
        return plane.value != 0;
    for (int i = 0; i < PixBlk1::kBytes; ++i)
        if (plane.data[i])
            return true;
    return false;
}

// Scales an 8-bit tile by a 16-bit factor through 16 bits.
void viewScale8(PixBlk8& tile, uint16_t factor)
{
    if (factor == 0xFFFF)
        return;
    // A zero factor gives a uniform tile, with no need to widen and scale the pixels.
    if (factor == 0) {
        tile = PixBlk8(0);
        return;
    }
    PixBlk16 wide;
    wide.fromPixBlk8(tile);
    wide.scale(factor);
    tile.fromPixBlk16(wide);
}

void markGridBit(FBitmap::Cache* grid, const Point& tile, bool set)
{
    if (grid)
        grid->markTile(tile, set);
}

int viewClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The box (tile pixels, inclusive) of the bits set in either plane; unset
// for none.
Rect outlineBounds(const PixBlk1& a, const PixBlk1& b)
{
    Rect box;
    // The limits start inside out, so the first bit found sets all four; right stays -1 when
    // neither plane has a bit, and the box is then left unset.
    int left = 64, top = 64, right = -1, bottom = -1;
    for (int y = 0; y < 64; ++y)
        for (int k = 0; k < 8; ++k) {
            const int i = y * 8 + k;
            // A uniform plane has no bytes to read, so its value is spread to 0xFF or 0. The top
            // bit is the leftmost pixel: 0x10 in byte 2 of a row is bit 3, hence x = 19.
            const uint8_t bits = static_cast<uint8_t>((a.data ? a.data[i] : (a.value ? 0xFF : 0)) |
                                                      (b.data ? b.data[i] : (b.value ? 0xFF : 0)));
            if (!bits)
                continue;
            top = std::min(top, y);
            bottom = y;
            for (int bit = 0; bit < 8; ++bit)
                if (bits & (0x80 >> bit)) {
                    left = std::min(left, k * 8 + bit);
                    right = std::max(right, k * 8 + bit);
                }
        }
    if (right >= 0)
        box.set(left, top, right, bottom, false);
    return box;
}

} // namespace

FBitmap::CacheView::CacheView(FBitmap* node)
    : CacheViewBase(node), resampler_(node, 1.0, 1.0, false, false, true), overlayGrid_(node)
{
    // The base constructor only knows the source grids; the display grids exist from here on.
    rebuildForZoom();
}

FBitmap::CacheView::~CacheView() = default;

// Zooms are compared exactly, so a caller must pass the stored zoom_ itself, not a recomputed
// value. A new index belongs to tileIndexes_ and is deleted by deleteTileIndexes.
int FBitmap::CacheView::findTileIndex(int reduction, double zoom, bool create)
{
    for (int i = 0; i < tileIndexes_.count(); ++i)
        if (tileIndexes_[i]->reduction() == reduction && tileIndexes_[i]->zoom() == zoom)
            return i;
    if (!create)
        return -1;
    // Counted in 64 bits so that adding 63 cannot overflow for a very large node. A width of 130
    // gives 3 tile columns.
    const int64_t tileColumns = (static_cast<int64_t>(node()->width) + 63) / 64;
    const int64_t tileRows = (static_cast<int64_t>(node()->height) + 63) / 64;
    int64_t columns, rows;
    if (zoom != 1.0) {
        // The added 1 leaves room for a partly covered last tile: 3 source columns at zoom 1.5
        // give trunc(5.5) = 5 display columns.
        columns = static_cast<int64_t>(std::trunc(zoom * static_cast<double>(tileColumns) + 1));
        rows = static_cast<int64_t>(std::trunc(zoom * static_cast<double>(tileRows) + 1));
    } else {
        const int64_t r = reduction > 0 ? reduction : 1;
        // Rounds up, so 5 tile columns at reduction 2 need 3.
        columns = (tileColumns + r - 1) / r;
        rows = (tileRows + r - 1) / r;
    }
    auto clampSide = [](int64_t v) { return static_cast<int>(v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : v); };
    auto* index = new DisplayTileIndex(clampSide(columns), clampSide(rows), reduction, zoom);
    // The list owns the index only once add has succeeded; until then a failure must free it here.
    try {
        return tileIndexes_.add(index);
    } catch (...) {
        delete index;
        throw;
    }
}

// ------------------------------------------------------------------ marks

void FBitmap::CacheView::markOverlayRect(const Rect& pixels, bool set)
{
    // The content grid stays untouched, so spreadDirty asks for a new border and a redraw while
    // the cached pixels remain usable.
    overlayGrid_.markPixelRect(pixels, set);
    screen_.markPixelRect(pixels, set);
}

void FBitmap::CacheView::markOverlayAll(bool set)
{
    overlayGrid_.markAll(set);
    screen_.markAll(set);
}

// Marks the display tiles known to show an outline, so that its next step is drawn. Tiles already
// waiting are left alone: they may need a full drawing, and outlineOnly_ would cut that down to
// the outline's box.
void FBitmap::CacheView::refreshBorders()
{
    if (!screenTiles_)
        return;
    for (Cache* from : {channelBorders_.get(), floatBorders_.get()})
        for (int y = 0; y < from->rows(); ++y)
            for (int x = 0; x < from->columns(); ++x)
                if (from->testTile(Point(x, y)) && !screenTiles_->testTile(Point(x, y))) {
                    screenTiles_->markTile(Point(x, y), true);
                    outlineOnly_->markTile(Point(x, y), true);
                }
}

void FBitmap::CacheView::markDisplayPixels(const Rect& pixels)
{
    if (!screenTiles_)
        return;
    screenTiles_->markPixelRect(pixels, true);
    // These pixels must be drawn whole, so a pending outline step may no longer limit the drawing.
    outlineOnly_->markPixelRect(pixels, false);
}

// Marks the tiles that the known outlines reach once moved by offset, which is added here in
// display pixels. Only marks are set; the outline grids themselves change when composeTile finds
// the new planes.
void FBitmap::CacheView::shiftBorders(const Point& offset)
{
    if (!screenTiles_)
        return;
    auto shifted = [&offset](int x, int y) {
        Rect r;
        // A moved tile can touch two columns and two rows. For column 1 and an offset of 10, 74 /
        // 64 = 1 and 137 / 64 = 2, so columns 1 to 2 are marked.
        r.set((x * 64 + offset.x) / 64, (y * 64 + offset.y) / 64, (x * 64 + 63 + offset.x) / 64,
              (y * 64 + 63 + offset.y) / 64, false);
        return r;
    };
    for (int y = 0; y < channelBorders_->rows(); ++y)
        for (int x = 0; x < channelBorders_->columns(); ++x)
            if (channelBorders_->testTile(Point(x, y))) {
                const Rect r = shifted(x, y);
                screenTiles_->markTileRect(r, true);
                outlineOnly_->markTileRect(r, false);
                // The border mark makes composeTile resample the channel plane instead of loading
                // the stored one. The float loop below asks only for a redraw.
                border_->markTileRect(r, true);
            }
    for (int y = 0; y < floatBorders_->rows(); ++y)
        for (int x = 0; x < floatBorders_->columns(); ++x)
            if (floatBorders_->testTile(Point(x, y))) {
                screenTiles_->markTileRect(shifted(x, y), true);
                outlineOnly_->markTileRect(shifted(x, y), false);
            }
}

void FBitmap::CacheView::fitToBitmap()
{
    // The base goes first: it fits the source grids and deletes the tile indexes, whose sizes came
    // from the old node size.
    CacheViewBase::fitToBitmap();
    overlayGrid_.fitToBitmap();
    rebuildForZoom();
}

// ------------------------------------------------------------------- zoom

void FBitmap::CacheView::setZoom(double zoom)
{
    // Indexes of other zooms stay in the list, but the new content grid starts with every bit set,
    // so coming back to an earlier zoom composes its tiles again before any is reused.
    zoom_ = zoom;
    resampler_.setScales(zoom, zoom);
    resampler_.update();
    setOverlayScale(zoom);
    rebuildForZoom();
}

void FBitmap::CacheView::rebuildForZoom()
{
    resampler_.update();
    // Called by its qualified name because the virtual fitToBitmap of this class calls
    // rebuildForZoom and would recurse.
    CacheFBitmap::fitToBitmap();
    // Read after the resampler's update, since the sizes of all display grids come from it.
    const int columns = resampler_.tileCols(), rows = resampler_.tileRows();
    content_ = std::make_unique<Cache>(columns, rows);
    screenTiles_ = std::make_unique<Cache>(columns, rows);
    border_ = std::make_unique<Cache>(columns, rows);
    channelBorders_ = std::make_unique<Cache>(columns, rows);
    // A new grid starts with its bits set. Here a set bit means that an outline was found in the
    // tile, which nothing has established yet, so the grid is cleared.
    channelBorders_->markAll(false);
    floatBorders_ = std::make_unique<Cache>(columns, rows);
    floatBorders_->markAll(false);
    outlineOnly_ = std::make_unique<Cache>(columns, rows);
    outlineOnly_->markAll(false);
    scanPosition = Point(0, 0);
    displayScan = Point(0, 0);
    resetVisibleRange();
    displayVisible.set(0, 0, columns - 1, rows - 1, false);
}

void FBitmap::CacheView::setOverlayScale(double zoom)
{
    for (int i = 0; i < overlays_.count(); ++i)
        overlays_[i]->scale = zoom;
}

// Takes the visible range in source tiles, keeps it clamped for spreadDirty, and derives the
// matching range of display tiles for painting.
void FBitmap::CacheView::setVisibleTiles(const Rect& tiles)
{
    visible_.set(viewClamp(tiles.left, 0, columns() - 1), viewClamp(tiles.top, 0, rows() - 1),
                 viewClamp(tiles.right, 0, columns() - 1), viewClamp(tiles.bottom, 0, rows() - 1), false);
    visible_.flags = tiles.flags;
    // A scan position outside the new range would start the search for dirty tiles off screen, so
    // it moves to the range's edge.
    if (scanPosition.x < visible_.left || scanPosition.x > visible_.right)
        scanPosition.x = visible_.left;
    if (scanPosition.y < visible_.top || scanPosition.y > visible_.bottom)
        scanPosition.y = visible_.top;
    const double z = zoom_;
    const int left = static_cast<int>(std::trunc(tiles.left * z));
    const int top = static_cast<int>(std::trunc(tiles.top * z));
    // The right edge is the tile holding the last display pixel of the last source tile. Source
    // columns 2 to 3 at zoom 1.5 end at pixel 1.5 * 4 * 64 - 1 = 383, in display column 5, while
    // the left edge is trunc(2 * 1.5) = 3.
    const int right = (static_cast<int>(std::trunc(z * (tiles.right + 1.0) * 64)) - 1) / 64;
    const int bottom = (static_cast<int>(std::trunc(z * (tiles.bottom + 1.0) * 64)) - 1) / 64;
    const int cols = resampler_.tileCols(), rws = resampler_.tileRows();
    displayVisible.set(viewClamp(left, 0, cols - 1), viewClamp(top, 0, rws - 1), viewClamp(right, 0, cols - 1),
                       viewClamp(bottom, 0, rws - 1), false);
    displayVisible.flags = tiles.flags;
    if (displayScan.x < displayVisible.left || displayScan.x > displayVisible.right)
        displayScan.x = displayVisible.left;
    if (displayScan.y < displayVisible.top || displayScan.y > displayVisible.bottom)
        displayScan.y = displayVisible.top;
}

// --------------------------------------------------------------- painting

void FBitmap::CacheView::spreadDirty(int limit)
{
    // Handles one dirty visible source tile per turn, so limit bounds the work of a call; what is
    // left stays marked in screen_ for the next one.
    if (!screenTiles_)
        return;
    const double z = zoom_;
    // The side of a source tile in display pixels. The small addend keeps a product that lands
    // just under a whole number from losing a pixel to trunc.
    const int S = static_cast<int>(std::trunc(64 * z + 0.000001));
    // Smooth enlarging also draws on neighbouring source pixels, so a change reaches one display
    // pixel beyond the tile on each side.
    const bool grow = z > 1 && resampler_.smooth();
    for (int n = 0; n < limit; ++n) {
        Point p = scanPosition;
        if (!screen_.findNextDirty(p, scanPosition, visible_))
            break;
        scanPosition = p;
        int left = static_cast<int>(std::trunc(p.x * 64 * z + 0.000001));
        int top = static_cast<int>(std::trunc(p.y * 64 * z + 0.000001));
        int right = left + S - 1, bottom = top + S - 1;
        if (grow) {
            --left;
            --top;
            ++right;
            ++bottom;
        }
        Rect r;
        // At zoom 1.5 without smoothing, source column 1 covers pixels 96 to 191 and so marks
        // display columns 1 and 2. The -1 that growing gives at the left edge divides to 0.
        r.set(left / 64, top / 64, right / 64, bottom / 64, false);
        if (testTile(p)) {
            content_->markTileRect(r, true);
            // The base class's call is used on purpose: this class's markTile would mark screen_
            // too and drop the resampler's source cache.
            Cache::markTile(p, false);
        }
        if (overlayGrid_.testTile(p)) {
            border_->markTileRect(r, true);
            overlayGrid_.markTile(p, false);
        }
        screenTiles_->markTileRect(r, true);
        // A source change needs the whole tile drawn, even if an outline step had marked it
        // before.
        outlineOnly_->markTileRect(r, false);
        screen_.markTile(p, false);
    }
}

bool FBitmap::CacheView::hasDrawingToDo() const
{
    if (feedback_.count() > 0)
        return true;
    for (int i = 0; i < overlays_.count(); ++i) {
        const FStroke::View* o = overlays_[i];
        // An overlay whose basis is gone counts as work too.
        if (!o->basis || o->stale || o->dirty.isSet() || o->queued.count() > 0)
            return true;
    }
    if (!screenTiles_)
        return false;
    // The search runs on copies of the scan positions, so asking does not move the painter's
    // place. Source tiles not yet spread count as well as display tiles already marked.
    Point p = scanPosition;
    if (screen_.findNextDirty(p, scanPosition, visible_))
        return true;
    p = displayScan;
    return screenTiles_->findNextDirty(p, displayScan, displayVisible);
}

bool FBitmap::CacheView::showsMovingOutline() const
{
    if (!showSelectionBorder() || !screenTiles_ || !displayVisible.isSet())
        return false;
    for (const Cache* from : {channelBorders_.get(), floatBorders_.get()}) {
        // The visible range is cut to the grid so that testTile is never asked for a tile outside
        // it.
        const int right = std::min(displayVisible.right, from->columns() - 1);
        const int bottom = std::min(displayVisible.bottom, from->rows() - 1);
        for (int y = std::max(displayVisible.top, 0); y <= bottom; ++y)
            for (int x = std::max(displayVisible.left, 0); x <= right; ++x)
                if (from->testTile(Point(x, y)))
                    return true;
    }
    return false;
}

// Mirrors the cache test in composeTile: a tile is spared only if its content bit is clear and its
// slot is filled. No index is created, and planes that later fail to load are not foreseen;
// composeTile then composes the tile itself.
bool FBitmap::CacheView::mustCompose(const Point& tile)
{
    const int at = findTileIndex(1, zoom_, false);
    DisplayTile** slot = at >= 0 ? tileIndexes_[at]->slotAt(tile, false) : nullptr;
    return !(content_ && !content_->testTile(tile) && slot && *slot);
}

void FBitmap::CacheView::composeAhead(const Point& first, const Rect& range, const Cache& dirty, int count)
{
    FBitmap* node = resampler_.source();
    // If first is in aheadFor_, an earlier batch of this pass has already covered it, so a painter
    // may call this before each tile.
    if (!node || workerCount() <= 1 || aheadFor_.count({first.x, first.y}) || !range.isSet())
        return;
    // Bounds the composites held at once (each up to four blocks).
    constexpr size_t kMostSourceTiles = 256;
    std::set<std::pair<int, int>> sources;
    std::vector<Point> origins;
    Point cur = first;
    // Walking at most area steps ends the search after one full round of the range, even when few
    // tiles are dirty.
    const int64_t area = (int64_t(range.right) - range.left + 1) * (int64_t(range.bottom) - range.top + 1);
    int taken = 0;
    for (int64_t k = 0; k < area && taken < count && origins.size() < kMostSourceTiles; ++k) {
        // The first tile is taken without looking at its mark; the later ones must be dirty.
        if (k == 0 || dirty.testTile(cur)) {
            aheadFor_.insert({cur.x, cur.y});
            ++taken;
            // sourceWindow leaves the range of source tiles that the display tile reads in the
            // resampler's firstTile and lastTile fields.
            if (mustCompose(cur) && resampler_.sourceWindow(Point(cur.x * 64, cur.y * 64), 0)) {
                for (int ty = resampler_.firstTileY; ty <= resampler_.lastTileY; ++ty)
                    for (int tx = resampler_.firstTileX; tx <= resampler_.lastTileX; ++tx)
                        if (sources.insert({tx * 64, ty * 64}).second && !ahead_.count({tx * 64, ty * 64}))
                            origins.emplace_back(tx * 64, ty * 64);
            }
        }
        // Moves in scan order and wraps: in columns 0 to 3 and rows 0 to 1, (3, 1) is followed by
        // (0, 0).
        if (++cur.x > range.right) {
            cur.x = range.left;
            cur.y = cur.y >= range.bottom ? range.top : cur.y + 1;
        }
    }
    // A single source tile gains nothing from several workers; composeTile composes it when it
    // gets there.
    if (origins.size() < 2)
        return;
    composeTiles(
        node, origins,
        [this](const Point& o, PixBlkList& list, PixBlk16& coverage) {
            Composite& c = ahead_[{o.x, o.y}];
            c.list = list;
            c.coverage = coverage;
        },
        FanOutCache::ComposeThroughCache);
}

void FBitmap::CacheView::dropComposedAhead()
{
    // Composites carry no mark of the content they came from, so leftovers must not outlive the
    // pass: a later composeTile would take them as current.
    ahead_.clear();
    aheadFor_.clear();
}

// Gets the colours, coverage and float plane from the cache or by resampling, then the channel
// plane, and finally lays everything over the checkerboard. The work tiles are members, so one
// view can compose only one tile at a time.
void FBitmap::CacheView::composeTile(const Point& tile, PixBlk8& red, PixBlk8& green, PixBlk8& blue, Rect* changed)
{
    // Read before the mark is cleared, because the end of the method needs it to narrow the
    // changed part.
    const bool outlineStep = outlineOnly_ && outlineOnly_->testTile(tile);
    if (outlineOnly_)
        outlineOnly_->markTile(tile, false);
    const Point origin(tile.x * 64, tile.y * 64);
    DisplayTileIndex* index = tileIndexes_[findTileIndex(1, zoom_, true)];
    // Looked up without creating, so slot may be null here; a slot is made only after there are
    // pixels to store.
    DisplayTile** slot = index->slotAt(tile, false);
    coverage8_ = PixBlk8(0);
    PixBlk8 cr, cg, cb;
    bool cached = false;
    // One plane that fails to load makes the whole tile a miss. Planes 0 to 2 hold the colours,
    // plane 3 the coverage, bit plane 0 the float outline and bit plane 1 the channel outline.
    if (content_ && !content_->testTile(tile) && slot && *slot)
        cached = loadPlane(slot, 0, cr) && loadPlane(slot, 1, cg) && loadPlane(slot, 2, cb) &&
                 loadPlane(slot, 3, coverage8_) && loadBits(slot, 0, floatPlane_);
    if (!cached) {
        // A failed load may have left part of a cached tile in the coverage.
        coverage8_ = PixBlk8(0);
        if (ahead_.empty()) {
            resampler_.resampleTile(origin, colour16_, coverage16_);
        } else {
            FBitmap* node = resampler_.source();
            resampler_.resampleTileFrom(origin, colour16_, coverage16_,
                                        [this, node](PixBlkRGB& c, PixBlk16& m, const Point& at) {
                                            const auto it = ahead_.find({at.x, at.y});
                                            // A source tile that was not prepared is composed on
                                            // the spot, so composing ahead changes the speed and
                                            // not the result.
                                            if (it == ahead_.end()) {
                                                node->getRGBBlocks(c.red, c.green, c.blue, m, at);
                                                return;
                                            }
                                            m = it->second.coverage;
                                            node->rgbOfComposite(it->second.list, c.red, c.green, c.blue);
                                            // Erased on first use to bound the memory held; a
                                            // second request for the same source tile goes through
                                            // getRGBBlocks.
                                            ahead_.erase(it);
                                        });
        }
        if (fineConvert())
            convertTileFine(colour16_, cr, cg, cb);
        else
            convertTilePlain(colour16_, cr, cg, cb);
        // Toned before storing, so cached planes carry the tone and conversion settings. A change
        // of either must therefore discard the indexes, as refreshAll does.
        applyDisplayTone(cr, cg, cb);
        resampler_.resampleMaskBits(origin, floatPlane_, true);
        coverage8_.fromPixBlk16(coverage16_);
        slot = index->slotAt(tile, true);
        storeTile(slot, cr, cg, cb, coverage8_, &floatPlane_);
        // Records whether the tile shows a float outline, which refreshBorders, shiftBorders and
        // showsMovingOutline rely on.
        markGridBit(floatBorders_.get(), tile, viewPlaneHasBits(floatPlane_));
        markGridBit(content_.get(), tile, false);
    }
    // loadBits stands last because it fills channelPlane_ as a side effect: if it is reached and
    // succeeds, the stored border is used as it is.
    const bool rebuildBorder = !cached || (border_ && border_->testTile(tile)) || !slot || !*slot ||
                               !loadBits(slot, 1, channelPlane_);
    if (rebuildBorder) {
        resampler_.resampleMaskBits(origin, channelPlane_, false);
        markGridBit(channelBorders_.get(), tile, viewPlaneHasBits(channelPlane_));
        if (slot)
            storeBits(slot, channelPlane_, 1);
    }
    markGridBit(border_.get(), tile, false);
    markGridBit(screenTiles_.get(), tile, false);
    if (changed) {
        changed->set(0, 0, 63, 63, false);
        // Cached pixels under an outline that only stepped: the rest of the
        // tile is on the screen already.
        if (outlineStep && cached && !rebuildBorder)
            *changed = outlineBounds(channelPlane_, floatPlane_);
    }

    // Over the checkerboard by the coverage.
    red = checker_[0];
    green = checker_[1];
    blue = checker_[2];
    // Uniform coverage at either end needs no blending: full coverage takes the colours, none
    // leaves the checkerboard.
    if (coverage8_.isUniform() && coverage8_.fill == 0xFFFF) {
        red = cr;
        green = cg;
        blue = cb;
    } else if (!(coverage8_.isUniform() && coverage8_.fill == 0)) {
        red.blend(cr, coverage8_);
        green.blend(cg, coverage8_);
        blue.blend(cb, coverage8_);
    }
    // Overlay masks darken three eighths toward black.
    FBitmapRoot* root = node()->root;
    // Masks, dither, outlines and grid dots are applied after storeTile, so the cached planes stay
    // free of them.
    if (root && root->workBitmaps.count() > 0) {
        PixBlk16 overlay;
        resampler_.resampleOverlayMask(origin, overlay);
        PixBlk8 m;
        m.fromPixBlk16(overlay);
        if (!(m.isUniform() && m.fill == 0)) {
            // 0x6000 of 0xFFFF is 0.375, so under a full mask a value of 200 drops to about 125.
            viewScale8(m, 0x6000);
            const PixBlk8 black(0);
            red.blend(black, m);
            green.blend(black, m);
            blue.blend(black, m);
        }
    }
    if (dither())
        ditherTile(red, green, blue);
    // Drawn after dithering so that the outline's pixels are not dithered.
    if (showSelectionBorder() && root) {
        root->shadeOutline(red, green, blue, channelPlane_);
        root->shadeOutlineReverse(red, green, blue, floatPlane_);
    }
    if (showGrid)
        drawGridDots(origin, red, green, blue);
}

void FBitmap::CacheView::drawGridDots(const Point& origin, PixBlk8& red, PixBlk8& green, PixBlk8& blue) const
{
    const double z = zoom_;
    const float gx = static_cast<float>(gridStepX * z), gy = static_cast<float>(gridStepY * z);
    // Dots closer than 5 pixels are left out. This also keeps a zero or negative step from
    // reaching the divisions and loops below, which would not end.
    if (static_cast<int>(gx) < 5 || static_cast<int>(gy) < 5)
        return;
    const float ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
    // The last grid line at or before the tile's left edge, relative to it. With a step of 20 and
    // an origin of 64 this is 60 - 64 = -4; the loop skips it and goes on to 16, 36 and 56, so
    // dots line up across tiles.
    const float fx = gx * std::trunc(ox / gx) - ox;
    const float fy = gy * std::trunc(oy / gy) - oy;
    if (fy >= 64)
        return;
    // A uniform tile must be expanded to real pixels before single ones can be changed.
    uint8_t* planes[3] = {red.writableDataExpanded(), green.writableDataExpanded(), blue.writableDataExpanded()};
    for (float g = fy; g < 64; g += gy) {
        if (g < 0)
            continue;
        for (float l = fx; l < 64; l += gx) {
            if (l < 0)
                continue;
            const int x = static_cast<int>(l + 0.00001f), y = static_cast<int>(g + 0.00001f);
            if (x > 63 || y > 63)
                continue;
            // The pixel is inverted in each plane, so white 255 turns to 0 and black 0 to 255.
            for (uint8_t* p : planes)
                p[y * 64 + x] = static_cast<uint8_t>(255 - p[y * 64 + x]);
        }
    }
}

} // namespace QV
