/*
 * Before a tile of the target changes, willModifyBlock puts its present content into the shadow
 * and sets its bit in saved; later calls find the bit and return, so the shadow keeps the content
 * from before the first change. apply swaps the marked tiles between node and shadow, so the same
 * call serves both undo and redo, while the revert methods copy one way and leave the shadow as it
 * was. snapshotFlags and dropUntouched work as a pair: the first sets the current bits aside and
 * clears saved, the second clears the tiles that were not saved again in between.
 */
#include "engine/bitmap/undo/Undo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

// Rounds up, so a partial tile at the edge counts: width 64 gives 1 column, width 65 gives (65 +
// 63) / 64 = 2.
int columnsOf(const FBitmap* n) { return (n->width + 63) / 64; }
int rowsOf(const FBitmap* n) { return (n->height + 63) / 64; }

bool inRange(const FBitmap* n, int column, int row)
{
    return column >= 0 && row >= 0 && column < columnsOf(n) && row < rowsOf(n);
}

// Tile operations act only on like nodes that both have the tile.
bool tileFits(FBitmap* a, FBitmap* b, int column, int row)
{
    return a && b && a->type() == b->type() && inRange(a, column, row) && inRange(b, column, row);
}

Rect tileRect(int column, int row)
{
    Rect r;
    // Right and bottom are inclusive: column 1 spans x from 64 to 127.
    r.set(column * 64, row * 64, column * 64 + 63, row * 64 + 63, false);
    return r;
}

Point tileOrigin(int column, int row) { return Point(column * 64, row * 64); }

// Block equality of the drag tools: data against data sample by sample,
// uniform against uniform by value; never data against uniform.
bool sameBlock(const PixBlk16& a, const PixBlk16& b)
{
    if (a.hasBlock() != b.hasBlock())
        return false;
    if (!a.hasBlock())
        return a.fill == b.fill;
    // Blocks can be shared between nodes, so equal pointers settle the answer without reading the
    // samples.
    return a.data() == b.data() || std::memcmp(a.data(), b.data(), 64 * 64 * 2) == 0;
}

// The same samples, whatever the form: data against uniform compares each
// sample with the value.
bool sameSamples(const PixBlk16& a, const PixBlk16& b)
{
    if (a.hasBlock() == b.hasBlock())
        return sameBlock(a, b);
    // From here exactly one of the two has data, so the two choices below pick opposite sides.
    const PixBlk16& data = a.hasBlock() ? a : b;
    const uint16_t value = a.hasBlock() ? b.fill : a.fill;
    return std::all_of(data.data(), data.data() + 64 * 64, [value](uint16_t v) { return v == value; });
}

// Whether a node has a tile at origin; outside a bounded one all is 0.
bool holdsTile(FBitmap* n, const Point& origin) { return n->boundless || n->contains(origin); }

// The blocks of a node's tile; outside a bounded node, the uniform 0.
void blocksAt(FBitmap* n, const Point& origin, PixBlkList& out)
{
    if (holdsTile(n, origin))
        n->getBlocks(out, origin);
    else
        out.fillEmpty(QV::channelCount(n->getChannels()));
}

} // namespace

void FBitmap::UndoChg::applyTileRect(const Rect& tiles)
{
    // On a node 130 wide, which has 3 columns, a request for columns -1 to 5 becomes 0 to 2. A
    // rectangle wholly outside ends with left above right or top above bottom, and the loops do
    // nothing.
    const int left = std::max(tiles.left, 0), top = std::max(tiles.top, 0);
    const int right = std::min(tiles.right, columnsOf(target) - 1);
    const int bottom = std::min(tiles.bottom, rowsOf(target) - 1);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            applyTile(column, row, true);
}

FBitmap::Undo::Undo(FBitmap* node, bool withMask) : UndoChg(node), saved(node)
{
    shadow = node->cloneAs(node->width, node->height, node->creationFlag, withMask);
    // No tile counts as saved until willModifyBlock has copied it.
    saved.markAll(false);
}

FBitmap::Undo::~Undo()
{
    delete snapshot;
    delete shadow;
}

void FBitmap::Undo::growTo(int columns, int rows)
{
    // Neither dimension shrinks, so a tile already marked keeps its place in the grid and in the
    // shadow even if the node has become smaller.
    columns = std::max(columns, saved.columns());
    rows = std::max(rows, saved.rows());
    const int w = std::max(shadow->width, columns * 64), h = std::max(shadow->height, rows * 64);
    // The larger shadow and grid are made whole before anything changes.
    FBitmapPtr grown(shadow->cloneAs(w, h, shadow->creationFlag, true));
    if (!grown.get())
        return;
    for (int row = 0; row < saved.rows(); ++row)
        for (int column = 0; column < saved.columns(); ++column) {
            // Only marked tiles carry content worth keeping; the others are saved from the node
            // when their first change comes.
            if (!saved.testTile(Point(column, row)))
                continue;
            if (tileFits(grown.get(), shadow, column, row))
                grown->copyTile(column, row, column, row, shadow);
            if (grown->mask && tileFits(grown->mask, shadow->mask, column, row))
                grown->mask->copyTile(column, row, column, row, shadow->mask);
        }
    // The bits are remembered here because the grid is cleared after the resize; they are then set
    // again one by one at the same column and row.
    Cache before(saved);
    saved.resize(columns, rows);
    saved.markAll(false);
    for (int row = 0; row < before.rows(); ++row)
        for (int column = 0; column < before.columns(); ++column)
            if (before.testTile(Point(column, row)))
                saved.markTile(Point(column, row), true);
    // The old shadow was the source of the tile copies above, so it can go only now.
    delete shadow;
    shadow = grown.release();
}

void FBitmap::Undo::willModifyBlock(int column, int row)
{
    if (!shadow || !inRange(target, column, row))
        return;
    // The node may have grown since the unit was made. The grid is enlarged first, so that the bit
    // tested and set below lies inside it.
    if (column >= saved.columns() || row >= saved.rows())
        growTo(columnsOf(target), rowsOf(target));
    // Saving again would overwrite the earlier content with samples that may already have changed.
    if (saved.testTile(Point(column, row)))
        return;
    const Point origin = tileOrigin(column, row);
    if (tileFits(shadow, target, column, row)) {
        shadow->copyTile(column, row, column, row, target);
        shadow->invalidateTile(origin, true);
    }
    if (target->mask && shadow->mask && tileFits(shadow->mask, target->mask, column, row)) {
        shadow->mask->copyTile(column, row, column, row, target->mask);
        shadow->mask->invalidateTile(origin, true);
    }
    // Marked only once both copies are made: a failed copy leaves the tile
    // to be saved again by the next notice.
    saved.markTile(Point(column, row), true);
}

int FBitmap::Undo::planeCount() const
{
    // A multi-channel node is exchanged channel by channel, so that a
    // failure can be undone exactly; the last plane is the mask.
    return (target->isMultiChannel() ? target->channelCount() : 1) + 1;
}

void FBitmap::Undo::exchange(int column, int row, bool redraw, int plane)
{
    const bool maskPart = plane == planeCount() - 1;
    FBitmap* a = maskPart ? target->mask : target;
    FBitmap* b = maskPart ? shadow->mask : shadow;
    if (!maskPart && target->isMultiChannel()) {
        // The parents are tested before their channels are fetched, and a plane the shadow has no
        // channel for is left alone.
        if (!tileFits(a, b, column, row) || plane >= b->channelCount())
            return;
        a = target->channel(plane);
        b = shadow->channel(plane);
    }
    if (!tileFits(a, b, column, row))
        return;
    a->swapTile(column, row, b);
    const Rect r = tileRect(column, row);
    // True only for channel planes, which are invalidated even when redraw is false because the
    // swap was made on them and not on their parents.
    if (a != target && !maskPart) {
        b->invalidateRect(r, true);
        a->invalidateRect(r, true);
    }
    if (redraw) {
        // With redraw, a channel plane also invalidates the two parent nodes, while the mask plane
        // invalidates the two masks.
        FBitmap* bn = maskPart ? b : shadow;
        FBitmap* an = maskPart ? a : target;
        bn->invalidateRect(r, true);
        an->invalidateRect(r, true);
    }
}

void FBitmap::Undo::apply(bool redraw)
{
    if (!shadow)
        return;
    const int planes = planeCount();
    // Every plane of every saved tile, rows outer, columns inner, until
    // step answers false.
    auto eachSaved = [&](auto step) {
        for (int row = 0; row < saved.rows(); ++row)
            for (int column = 0; column < saved.columns(); ++column) {
                if (!saved.testTile(Point(column, row)))
                    continue;
                for (int plane = 0; plane < planes; ++plane)
                    if (!step(column, row, plane))
                        return;
            }
    };
    // The exchanges are counted, not logged, so that an apply allocates
    // nothing: a failure exchanges back as many, in the same order.
    int64_t done = 0;
    try {
        eachSaved([&](int column, int row, int plane) {
            exchange(column, row, redraw, plane);
            // Counted only after exchange has returned, so the one that threw is not among those
            // taken back.
            ++done;
            return true;
        });
    } catch (...) {
        // Exchange back what was exchanged, so that the node and the unit
        // each stay whole on their side; each exchange is its own inverse
        // and touches its own tile, so the same order serves.
        try {
            eachSaved([&](int column, int row, int plane) {
                // If the fourth exchange threw, done is 3: the first three are repeated and the
                // next step answers false, which ends the walk.
                if (done-- <= 0)
                    return false;
                exchange(column, row, redraw, plane);
                return true;
            });
        } catch (...) {
        }
        // The caller gets the first failure; a second one on the way back is swallowed above.
        throw;
    }
}

void FBitmap::Undo::applyTile(int column, int row, bool redraw)
{
    // The bit stays set after the exchange, so a second call for the same tile swaps it back.
    if (!shadow || !saved.testTile(Point(column, row)))
        return;
    for (int plane = 0; plane < planeCount(); ++plane)
        exchange(column, row, redraw, plane);
}

void FBitmap::Undo::revertTile(int column, int row, bool redraw)
{
    if (!shadow || !saved.testTile(Point(column, row)))
        return;
    const Point origin = tileOrigin(column, row);
    if (tileFits(target, shadow, column, row)) {
        target->copyTile(column, row, column, row, shadow);
        if (redraw)
            target->invalidateTile(origin, true);
    }
    // The mask is tested apart from the node, so a mask missing on either side does not keep the
    // node's own samples from being restored.
    if (target->mask && shadow->mask && tileFits(target->mask, shadow->mask, column, row)) {
        target->mask->copyTile(column, row, column, row, shadow->mask);
        if (redraw)
            target->mask->invalidateTile(origin, true);
    }
}

void FBitmap::Undo::revertAll(bool redraw)
{
    for (int row = 0; row < saved.rows(); ++row)
        for (int column = 0; column < saved.columns(); ++column)
            revertTile(column, row, redraw);
}

void FBitmap::Undo::snapshotFlags()
{
    // Copied before the old snapshot is deleted, so that a failed allocation leaves the unit as it
    // was.
    Cache* copy = new Cache(saved);
    delete snapshot;
    snapshot = copy;
    // With the bits cleared, the next willModifyBlock on a tile saves it afresh over what the
    // shadow held.
    saved.markAll(false);
}

void FBitmap::Undo::dropUntouched(bool redraw)
{
    if (!snapshot)
        return;
    for (int row = 0; row < snapshot->rows(); ++row)
        for (int column = 0; column < snapshot->columns(); ++column) {
            const Point tile(column, row);
            // If the snapshot marks tiles A and B and only B was saved since, A is cleared in the
            // shadow and B is kept. The bit of A is already clear in saved, so a later apply
            // passes it over.
            if (!snapshot->testTile(tile) || saved.testTile(tile))
                continue;
            const Point origin = tileOrigin(column, row);
            const Rect r = tileRect(column, row);
            if (shadow && shadow->editable && shadow->blockInBounds(origin)) {
                shadow->touchRect(r);
                PixBlkList zeros;
                zeros.fillEmpty(QV::channelCount(shadow->getChannels()));
                shadow->putBlocks(zeros, origin, false);
            }
            if (shadow && shadow->mask && shadow->mask->editable && shadow->mask->blockInBounds(origin))
                shadow->mask->putBlock(PixBlk16(0), origin, false);
            if (redraw)
                target->invalidateRect(r, true);
        }
    // The snapshot is used up: another call returns at once until snapshotFlags makes a new one.
    delete snapshot;
    snapshot = nullptr;
}

bool FBitmap::Undo::savedTileEquals(const PixBlkList& blocks, int column, int row)
{
    // The snapshot's bits are asked, not those of saved, so without a snapshot the answer is
    // false.
    if (!snapshot || !snapshot->testTile(Point(column, row)) || !shadow || !inRange(shadow, column, row))
        return false;
    const Point origin = tileOrigin(column, row);
    PixBlkList mine;
    if (shadow->boundless || shadow->contains(origin))
        shadow->getBlocks(mine, origin);
    else
        mine.fillEmpty(QV::channelCount(shadow->getChannels()));
    if (mine.length() != blocks.length())
        return false;
    // Form matters here: a uniform 5 and a data block filled with 5 count as different, unlike in
    // changesNothing.
    for (int i = 0; i < mine.length(); ++i)
        if (!sameBlock(mine.at(i), blocks.at(i)))
            return false;
    return true;
}

bool FBitmap::Undo::savedMaskTileEquals(const PixBlk16& block, int column, int row)
{
    if (!snapshot || !snapshot->testTile(Point(column, row)) || !shadow || !shadow->mask)
        return false;
    FBitmap* m = shadow->mask;
    if (!inRange(m, column, row))
        return false;
    const Point origin = tileOrigin(column, row);
    // Starts as uniform 0, which stands when the tile lies outside a bounded mask.
    PixBlk16 mine(0);
    if (m->boundless || m->contains(origin))
        m->getBlock(mine, origin);
    return sameBlock(mine, block);
}

void FBitmap::Undo::discard()
{
    // The new shadow is made first, so that an exception here leaves the old tiles and bits in
    // place. The grid takes the node's present size and may shrink, unlike in growTo, since no
    // saved tile has to survive.
    FBitmapPtr fresh(target->cloneAs(target->width, target->height, target->creationFlag, true));
    saved.resize(columnsOf(target), rowsOf(target));
    saved.markAll(false);
    delete shadow;
    shadow = fresh.release();
}

int FBitmap::Undo::memorySize() { return shadow ? shadow->memoryUsage(true) : 0; }

void FBitmap::Undo::finish() { packTree(shadow); }

bool FBitmap::Undo::changesNothing()
{
    if (!shadow)
        return true;
    for (int row = 0; row < saved.rows(); ++row)
        for (int column = 0; column < saved.columns(); ++column) {
            if (!saved.testTile(Point(column, row)))
                continue;
            const Point origin = tileOrigin(column, row);
            PixBlkList now, before;
            blocksAt(target, origin, now);
            blocksAt(shadow, origin, before);
            if (now.length() != before.length())
                return false;
            // Samples are compared whatever their form, so a tile that went from uniform 0 to a
            // data block full of zeros counts as unchanged.
            for (int i = 0; i < now.length(); ++i)
                if (!sameSamples(now.at(i), before.at(i)))
                    return false;
            if (target->mask && shadow->mask) {
                PixBlk16 a(0), b(0);
                if (holdsTile(target->mask, origin))
                    target->mask->getBlock(a, origin);
                if (holdsTile(shadow->mask, origin))
                    shadow->mask->getBlock(b, origin);
                if (!sameSamples(a, b))
                    return false;
            }
        }
    // Also reached when no tile is marked.
    return true;
}

} // namespace QV
