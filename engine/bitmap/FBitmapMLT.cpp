/*
 * Spreads the pixel operations of a multi-channel node over its channel nodes, one per slot, where
 * a slot may be null. Slots start empty and are filled by setChannelSlot, which links the node
 * into the tree and flags it as a channel. Point, run, block and rectangle reads pass over hidden
 * channels, and the matching writes pass over those not editable. Slot changes set composeDirty,
 * and getChannels then rebuilds the descriptors through prepareCompose. The RGB form with three
 * slots and some helpers of the base node follow at the end.
 */
#include "engine/bitmap/FBitmapMLT.h"

#include <algorithm>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/NodeSteps.h"
#include "engine/bitmap/buffers/MaskBufferList.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

// Clips a rectangle copy between a channel (p) and a buffer (q, bw x bh)
// to the samples both have; false when nothing is left.
bool clipToSamples(const FBitmap* c, Point& p, Point& q, int bw, int bh, int& w, int& h)
{
    // Cuts one axis, keeping a and b in step. With a = -5, b = 0, n = 20, limitA = 64 and limitB =
    // 10, the first cut gives a = 0, b = 5, n = 15, and the last gives n = 5. Moving a for a
    // negative b takes the same amount off n, so the limit already applied to a still holds.
    auto clip = [](int& a, int& b, int& n, int limitA, int limitB) {
        if (a < 0) {
            b -= a;
            n += a;
            a = 0;
        }
        n = std::min(n, limitA - a);
        if (b < 0) {
            a -= b;
            n += b;
            b = 0;
        }
        n = std::min(n, limitB - b);
    };
    clip(p.x, q.x, w, c->width, bw);
    clip(p.y, q.y, h, c->height, bh);
    return w > 0 && h > 0;
}

// The corners are inclusive, hence the -1: offset 10 with width 64 covers 10 to 73.
Rect boundsRect(FBitmap* c)
{
    Rect r;
    r.set(c->offset.x, c->offset.y, c->offset.x + c->width - 1, c->offset.y + c->height - 1, false);
    return r;
}

Rect tileRect(const Point& o)
{
    Rect r;
    r.set(o.x, o.y, o.x + 63, o.y + 63, false);
    return r;
}

// The origin is in the channel's own coordinates. An origin x of -63 still reaches column 0, while
// -64 ends at -1 and misses it.
bool overlaps(const FBitmap* c, const Point& o)
{
    return c->boundless || !(o.x + 63 < 0 || o.x >= c->width || o.y + 63 < 0 || o.y >= c->height);
}

// Tile indexes inside the channel's tiles.
bool tileInside(const FBitmap* c, int tx, int ty)
{
    // Rounding up counts a partly filled last tile: a width of 65 has two tiles, so index 1 is
    // inside.
    return tx >= 0 && ty >= 0 && tx < (c->width + 63) / 64 && ty < (c->height + 63) / 64;
}

// Calls f(mine, other's) for each channel pair of one kind whose tiles both stand inside.
template <class F>
void eachTilePair(const FBitmap& self, const Array<FBitmap*>& mine, FBitmap* other, int tileX, int tileY,
                  int otherTileX, int otherTileY, F f)
{
    if (!other)
        return;
    const int n = std::min(self.channelCount(), other->channelCount());
    for (int i = 0; i < n; ++i) {
        FBitmap* c = mine[i];
        FBitmap* s = other->channel(i);
        // Tiles pass only between nodes of the same type, so a copy or swap never mixes two sample
        // depths here.
        if (!c || !s || s->type() != c->type())
            continue;
        if (!tileInside(s, otherTileX, otherTileY) || !tileInside(c, tileX, tileY))
            continue;
        f(c, s);
    }
}

// Undoes the two flags that setChannelSlot sets, once a node leaves its slot.
void clearChannelFlags(FBitmap* c)
{
    c->maskNotOwned = 0;
    c->isChannel = 0;
}

} // namespace

FBitmapMLT::FBitmapMLT(int w, int h, uint8_t flag) : FBitmap(w, h, flag) { channels.currentIndex = 1; }

// The layer owns the nodes in its slots. Each slot is emptied before its node is deleted, so no
// slot points at freed memory while the rest are destroyed.
FBitmapMLT::~FBitmapMLT()
{
    destroyChildren();
    for (int i = 0; i < channelNodes.count(); ++i) {
        FBitmap* c = channelNodes[i];
        channelNodes[i] = nullptr;
        delete c;
    }
    channelNodes.clear();
}

bool FBitmapMLT::inside(const FBitmap* c, const Point& p)
{
    return c->boundless || (p.x >= 0 && p.y >= 0 && p.x < c->width && p.y < c->height);
}

// With width 100, a run of 20 from x = -5 gives skip 5, x 0 and n 15; from x = 95 it gives n 5. A
// run wholly to the left or right ends with n at or below zero and is refused. A boundless channel
// gets the run uncut, even with a negative x.
bool FBitmapMLT::clipRun(const FBitmap* c, const Point& p, int count, int& x, int& n, int& skip)
{
    x = p.x;
    n = count;
    skip = 0;
    if (c->boundless)
        return n > 0;
    if (p.y < 0 || p.y >= c->height || n <= 0)
        return false;
    if (x < 0) {
        skip = -x;
        n -= skip;
        x = 0;
    }
    if (x + n > c->width)
        n = c->width - x;
    return n > 0;
}

void FBitmapMLT::fill(const ChannelValues& values, bool notify)
{
    // The shorter list decides: slots without a value keep their content, and surplus values are
    // ignored.
    const int n = std::min(channelNodes.count(), values.count());
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        if (!c || !c->editable)
            continue;
        // A channel holds a single value per sample, so it is handed a list with just the value of
        // its slot.
        ChannelValues one;
        one.add(*values.at(i));
        c->fill(one, notify);
    }
}

void FBitmapMLT::invert(bool notify)
{
    for (int i = 0; i < channelNodes.count(); ++i)
        if (channelNodes[i] && channelNodes[i]->editable)
            channelNodes[i]->invert(notify);
}

bool FBitmapMLT::isCompatible(const FBitmap* other) const
{
    if (!other)
        return false;
    // Masks must be present on both sides or on neither, and two masks must match each other as
    // well.
    if (mask || other->mask) {
        if (!mask || !other->mask || !mask->isCompatible(other->mask))
            return false;
    }
    if (channelCount() != other->channelCount())
        return false;
    for (int i = 0; i < channelCount(); ++i) {
        const FBitmap* a = channelNodes[i];
        const FBitmap* b = other->channel(i);
        // An empty slot matches only an empty slot.
        if (!a || !b) {
            if (a || b)
                return false;
            continue;
        }
        if (!a->isCompatible(b))
            return false;
    }
    return true;
}

void FBitmapMLT::swapContent(FBitmap* other, bool redraw)
{
    // Channels are exchanged index by index, so both nodes need the same number of slots. A pair
    // with an empty side is left alone.
    if (!other || channelCount() != other->channelCount())
        return;
    const Point mine = offset, theirs = other->offset;
    const int w = width, h = height, ow = other->width, oh = other->height;
    invalidateSwapped(*this, *other, redraw);
    // Each step can fail (caches allocate as sizes change): what was
    // exchanged is then exchanged back, so both nodes stay as they were.
    int swapped = 0;
    // Calling this twice for one slot puts the contents back, which is what the handler below
    // relies on.
    const auto swapChannel = [&](int i) {
        FBitmap* a = channelNodes[i];
        FBitmap* b = other->channel(i);
        if (a && b)
            a->swapContent(b, redraw);
    };
    try {
        for (; swapped < channelCount(); ++swapped)
            swapChannel(swapped);
        setPlacement(*this, theirs, ow, oh);
        setPlacement(*other, mine, w, h);
        // The mask goes last in the guarded part, so the handler never has a finished mask swap to
        // undo.
        if (mask && other->mask)
            mask->swapContent(other->mask, redraw);
    } catch (...) {
        other->setWidth(ow);
        other->setHeight(oh);
        other->setOffset(theirs);
        setWidth(w);
        setHeight(h);
        setOffset(mine);
        // The counter includes only finished swaps. If slot 2 throws, it stands at 2 and slots 1
        // and 0 are swapped back, in reverse order; the swap that threw is not repeated.
        while (swapped > 0)
            swapChannel(--swapped);
        throw;
    }
    invalidateSwapped(*this, *other, redraw);
    dropOutline();
    other->dropOutline();
}

// True only when each filled slot reports exactly one value. On false, out may already hold values
// of earlier channels, so it must not be used.
bool FBitmapMLT::uniformValues(ChannelValues& out)
{
    out.clear();
    for (int i = 0; i < channelNodes.count(); ++i) {
        FBitmap* c = channelNodes[i];
        if (!c)
            continue;
        ChannelValues one;
        if (!c->uniformValues(one) || one.count() != 1)
            return false;
        out.add(*one.at(0));
    }
    return true;
}

void FBitmapMLT::copyContent(FBitmap* other)
{
    // Slots are paired by index, so nodes with different slot counts are left untouched.
    if (!other || other->channelCount() != channelCount())
        return;
    for (int i = 0; i < channelCount(); ++i) {
        FBitmap* a = channelNodes[i];
        FBitmap* b = other->channel(i);
        if (a && b)
            a->copyContent(b);
    }
}

// Each slot owns four entries of out, so slot 2 starts at out + 8 and the caller must provide four
// times the slot count. Hidden and empty slots are written as zeros, leaving no stale entries.
void FBitmapMLT::getPixel(const Point& p, uint16_t* out)
{
    for (int i = 0; i < channelNodes.count(); ++i) {
        FBitmap* c = channelNodes[i];
        if (c && c->visible)
            c->getPixel(p, out + 4 * i);
        else
            std::fill(out + 4 * i, out + 4 * i + 4, uint16_t{0});
    }
}

// The new slot stays null until a channel is set; prepareCompose describes it with a placeholder
// in the meantime.
int FBitmapMLT::appendChannelSlot()
{
    composeDirty = 1;
    return channelNodes.add(nullptr);
}

// A negative index appends, and an index equal to the count inserts at the end. Anything larger
// returns -1 and leaves the list as it was.
int FBitmapMLT::insertChannelSlot(int index)
{
    if (index < 0)
        return appendChannelSlot();
    if (index > channelNodes.count())
        return -1;
    composeDirty = 1;
    channelNodes.insert(index, nullptr);
    return index;
}

// The channel is unlinked but not deleted. A caller that still needs it, or has to free it, must
// fetch the pointer with channel() first, because the slot is gone afterwards.
void FBitmapMLT::removeChannelSlot(int index)
{
    if (index < 0 || index >= channelNodes.count())
        return;
    composeDirty = 1;
    if (FBitmap* c = channelNodes[index]) {
        detachTree(c);
        invalidateRect(boundsRect(c), true);
        clearChannelFlags(c);
        channelNodes[index] = nullptr;
        invalidateAll(true);
    }
    channelNodes.remove(index, 1);
}

FBitmap* FBitmapMLT::channel(int index) const
{
    return index >= 0 && index < channelNodes.count() ? channelNodes[index] : nullptr;
}

// Replaces the node in a slot without deleting the old one, which passes back to the caller. The
// new node belongs to the layer from here on, as the destructor deletes it.
void FBitmapMLT::setChannelSlot(int index, FBitmap* node)
{
    if (index < 0 || index >= channelNodes.count())
        return;
    // Set before the test for the same node, so that reinstalling a channel whose attributes
    // changed still rebuilds the descriptors.
    composeDirty = 1;
    FBitmap* old = channelNodes[index];
    if (old == node)
        return;
    if (old) {
        detachTree(old);
        invalidateRect(boundsRect(old), true);
        clearChannelFlags(old);
    }
    channelNodes[index] = node;
    invalidateAll(true);
    if (node) {
        // A channel's mask is never its own: one it owned would be neither
        // saved nor freed once the flag below is set.
        if (node->mask && !node->maskNotOwned) {
            FBitmap* own = node->mask;
            // The mask is taken off the node before it is deleted, so the node never refers to a
            // freed mask.
            node->setMask(nullptr, false);
            delete own;
        }
        attachTree(node);
        invalidateRect(boundsRect(node), true);
        // Must follow the mask test above, which reads this flag to tell an owned mask from a
        // shared one.
        node->maskNotOwned = 1;
        node->isChannel = 1;
        composeDirty = 1;
    }
}

// The slot call is virtual, so the tree links and isChannel are set here too, whatever the node's
// own version does. The replaced channel is not deleted.
void FBitmapMLT::setChannel(FBitmap* node, int index, FBitmap* c, bool notify)
{
    if (!node || index < 0 || index >= node->channelCount())
        return;
    if (FBitmap* old = node->channel(index)) {
        // Setting the same channel again must not unlink it.
        if (old != c) {
            node->detachTree(old);
            old->isChannel = 0;
        }
    }
    node->setChannelSlot(index, c);
    if (c) {
        node->attachTree(c);
        c->isChannel = 1;
    }
    if (notify)
        node->notify(EvChannelSet, node, c, index, 0, 0);
}

int FBitmapMLT::addChannel(bool notifyIt)
{
    const int i = appendChannelSlot();
    if (notifyIt)
        notify(EvChannelList, this, nullptr, 0, 0, 0);
    return i;
}

void FBitmapMLT::writeData(ARCBase& archive, Progress*) { writeEndMarker(archive); }

// Entry i describes slot i. The dirty flag is left to the caller: getChannels clears it after this
// returns.
void FBitmapMLT::prepareCompose()
{
    channels.clear();
    channels.inlineCount = 0;
    for (int i = 0; i < channelNodes.count(); ++i) {
        if (FBitmap* c = channelNodes[i]) {
            channels.add(c->attributes);
        } else {
            // An empty slot still gets an entry, with white and full grey, because leaving it out
            // would shift the descriptors of all later slots.
            ColorSpec d(uint16_t{0xFFFF});
            d.colour = Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            d.kind = ColorSpec::KindGrey;
            d.grey = 0xFFFF;
            d.extra[0] = d.extra[1] = d.extra[2] = d.extra[3] = 0;
            d.marker = 0xFFFF;
            channels.add(d);
        }
    }
}

// Builds a layer with the same slots and empty channels. The width and height apply to the layer
// only, and a slot stays null when its source is null or cannot be cloned.
FBitmap* FBitmapMLT::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapMLT* n = new FBitmapMLT(w, h, flag);
    try {
        for (int i = 0; i < channelNodes.count(); ++i) {
            n->addChannel(true);
            FBitmap* src = channelNodes[i];
            if (!src)
                continue;
            // Channels keep their own size.
            if (FBitmap* c = src->cloneAs(src->width, src->height, src->creationFlag, true))
                n->setChannelSlot(i, c);
        }
    } catch (...) {
        // The destructor also frees the channels already placed in slots.
        delete n;
        throw;
    }
    return n;
}

// The single-value form speaks for slot 0 alone, and gives 0 when that channel is missing, hidden
// or does not hold the point.
uint16_t FBitmapMLT::valueAt(const Point& p)
{
    FBitmap* c = channel(0);
    if (c && c->visible && inside(c, p))
        return c->valueAt(p);
    return 0;
}

void FBitmapMLT::valuesAt(const Point& p, ChannelValues& out)
{
    // One value per slot, so that setValuesAt gets them back in place.
    out.clear();
    for (int i = 0; i < channelNodes.count(); ++i) {
        FBitmap* c = channelNodes[i];
        out.add(c && c->visible && inside(c, p) ? c->valueAt(p) : uint16_t{0});
    }
}

// Shared by setValueAt and setValuesAt. The layer's tile is touched first, then each channel's own
// tile before its value changes; invalidation follows the write. Touching does not depend on
// redraw.
template <class ValueOf>
void FBitmapMLT::setEachValueAt(const Point& p, int slots, bool redraw, ValueOf valueOf)
{
    touchTile(p);
    for (int i = 0; i < slots; ++i) {
        FBitmap* c = channelNodes[i];
        if (!c || !c->editable)
            continue;
        // The point is moved into the channel's coordinates: x 70 with a channel offset of 64
        // becomes 6.
        const Point q(p.x - c->offset.x, p.y - c->offset.y);
        if (!inside(c, q))
            continue;
        c->touchTile(q);
        c->setValueAt(q, valueOf(i), redraw);
        if (redraw)
            c->invalidateTile(q, true);
    }
}

void FBitmapMLT::setValueAt(const Point& p, uint16_t value, bool redraw)
{
    setEachValueAt(p, channelNodes.count(), redraw, [&](int) { return value; });
}

void FBitmapMLT::setValuesAt(const Point& p, const ChannelValues& values, bool redraw)
{
    // The smaller count keeps values.at within the list, so slots past its end are not written.
    setEachValueAt(p, std::min(channelNodes.count(), values.count()), redraw,
                   [&](int i) { return *values.at(i); });
}

void FBitmapMLT::getBlocks(PixBlkList& list, const Point& origin)
{
    // Each slot gets an empty block first. Hidden and null slots keep theirs, so block i always
    // belongs to slot i.
    list.fillEmpty(channelNodes.count());
    for (int i = 0; i < channelNodes.count(); ++i) {
        FBitmap* c = channelNodes[i];
        if (c && c->visible)
            c->composeSingle(list.at(i), origin);
    }
}

void FBitmapMLT::copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* source)
{
    eachTilePair(*this, channelNodes, source, tileX, tileY, srcTileX, srcTileY, [&](FBitmap* c, FBitmap* s) {
        c->copyTile(tileX, tileY, srcTileX, srcTileY, s);
        // Tile indexes become sample coordinates here: tile 3 starts at 192.
        c->invalidateTile(Point(tileX * 64, tileY * 64), true);
    });
}

// Both nodes use the same tile index, and both channels are invalidated because both have changed.
void FBitmapMLT::swapTile(int tileX, int tileY, FBitmap* other)
{
    eachTilePair(*this, channelNodes, other, tileX, tileY, tileX, tileY, [&](FBitmap* c, FBitmap* s) {
        c->swapTile(tileX, tileY, s);
        const Rect r = tileRect(Point(tileX * 64, tileY * 64));
        c->invalidateRect(r, true);
        s->invalidateRect(r, true);
    });
}

// The origin is used as it stands for each channel, and a channel that the 64 by 64 square misses
// is neither touched nor written.
void FBitmapMLT::putBlocks(const PixBlkList& list, const Point& origin, bool redraw)
{
    const Rect r = tileRect(origin);
    touchRect(r);
    const int n = std::min(channelNodes.count(), list.length());
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        if (!c || !c->editable || !overlaps(c, origin))
            continue;
        c->touchRect(r);
        c->putBlock(list.at(i), origin, redraw);
        if (redraw)
            c->invalidateRect(r, true);
    }
}

void FBitmapMLT::readRectList(const Point& src, const Point& dst, int w, int h, MaskBufferList& list)
{
    list.empty();
    for (int i = 0; i < channelNodes.count(); ++i) {
        // The zero buffer is added before any test can skip the channel. That keeps buffer i with
        // slot i and makes samples outside the channel read as 0. The list's own width and height
        // give the size.
        MaskBuffer& b = list.addUniform(list.width, list.height, 0);
        FBitmap* c = channelNodes[i];
        if (!c || !c->visible || !c->touchesRect(src, w, h))
            continue;
        Point s = src, t = dst;
        int cw = w, ch = h;
        // A boundless channel is still read only where it has samples.
        if (!clipToSamples(c, s, t, b.width, b.height, cw, ch))
            continue;
        c->readRect(s, t, cw, ch, b);
    }
}

void FBitmapMLT::writeRectList(const Point& src, const Point& dst, int w, int h, const MaskBufferList& list,
                               bool redraw)
{
    Rect r;
    r.set(dst.x, dst.y, dst.x + w - 1, dst.y + h - 1, false);
    touchRect(r);
    const int n = std::min(channelNodes.count(), list.length());
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        if (!c || !c->editable)
            continue;
        const MaskBuffer& b = list.at(i);
        // Each channel needs fresh copies, since clipping moves both points and shrinks the size.
        // A target x of -3 with source x 0 and width 10 becomes target 0, source 3 and width 7.
        Point p = dst, q = src;
        int cw = w, ch = h;
        if (!c->touchesRect(p, cw, ch) || !clipToSamples(c, p, q, b.width, b.height, cw, ch))
            continue;
        // Only the clipped part is touched and invalidated for the channel, while the layer was
        // touched for the full rectangle.
        Rect cr;
        cr.set(p.x, p.y, p.x + cw - 1, p.y + ch - 1, false);
        c->touchRect(cr);
        c->writeRect(q, p, cw, ch, b, redraw);
        if (redraw)
            c->invalidateRect(cr, true);
    }
}

// Each row must hold count samples, counted from p.x even where the channel does not reach.
void FBitmapMLT::writeRuns(const Point& p, int count, const uint16_t* const* rows, int rowCount, bool redraw)
{
    Rect run;
    run.set(p.x, p.y, p.x + count - 1, p.y, false);
    touchRect(run);
    const int n = std::min(channelNodes.count(), rowCount);
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        int x, len, skip;
        if (!c || !c->editable || !clipRun(c, p, count, x, len, skip))
            continue;
        Rect part;
        part.set(x, p.y, x + len - 1, p.y, false);
        c->touchRect(part);
        // The samples cut off on the left are passed over in the row too: a run from x = -5 writes
        // rows[i][5] at column 0.
        c->writeRun(Point(x, p.y), len, rows[i] + skip, redraw);
        if (redraw)
            c->invalidateRect(part, true);
    }
}

// Only samples inside a visible channel are stored. The rest of each row keeps what the caller put
// there, so rows must be filled beforehand if that matters.
void FBitmapMLT::readRuns(const Point& p, int count, uint16_t* const* rows, int rowCount)
{
    const int n = std::min(channelNodes.count(), rowCount);
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        int x, len, skip;
        if (!c || !c->visible || !clipRun(c, p, count, x, len, skip))
            continue;
        c->readRun(Point(x, p.y), len, rows[i] + skip);
    }
}

// The slot forms take the channels' rows one after another in one array.
void FBitmapMLT::writeRun(const Point& p, int count, const uint16_t* samples, bool redraw)
{
    if (!samples || count <= 0)
        return;
    Array<const uint16_t*> rows;
    // Row i starts at i * count, so with count 10 the third channel's samples begin at 20. The
    // array must hold count samples for each slot. The cast makes the product size_t, so it cannot
    // overflow int.
    for (int i = 0; i < channelNodes.count(); ++i)
        rows.add(samples + static_cast<size_t>(i) * count);
    // Without slots there is no first element to take the address of; null is fine then, as the
    // row count of 0 stops the loop.
    writeRuns(p, count, rows.count() ? &rows[0] : nullptr, rows.count(), redraw);
}

// Uses the same layout as writeRun and leaves uncovered samples as they were, as readRuns does.
void FBitmapMLT::readRun(const Point& p, int count, uint16_t* samples)
{
    if (!samples || count <= 0)
        return;
    Array<uint16_t*> rows;
    for (int i = 0; i < channelNodes.count(); ++i)
        rows.add(samples + static_cast<size_t>(i) * count);
    readRuns(p, count, rows.count() ? &rows[0] : nullptr, rows.count());
}

void FBitmapMLT::fillRun(const Point& p, int count, const ChannelValues& values, bool redraw)
{
    Rect run;
    run.set(p.x, p.y, p.x + count - 1, p.y, false);
    touchRect(run);
    const int n = std::min(channelNodes.count(), values.count());
    for (int i = 0; i < n; ++i) {
        FBitmap* c = channelNodes[i];
        if (!c || !c->editable)
            continue;
        // The run is moved by the channel's offset before it is clipped. The skip count is not
        // needed afterwards, since each sample of the run gets the same value.
        const Point q(p.x - c->offset.x, p.y - c->offset.y);
        int x, len, skip;
        if (!clipRun(c, q, count, x, len, skip))
            continue;
        Rect part;
        part.set(x, q.y, x + len - 1, q.y, false);
        c->touchRect(part);
        ChannelValues one;
        one.add(*values.at(i));
        c->fillRun(Point(x, q.y), len, one, redraw);
        if (redraw)
            c->invalidateRect(part, true);
    }
}

// ------------------------------------------------------------------ RGB

const ColorSpec& FBitmapRGB::channelColour(int index)
{
    // Built on the first call and kept for the whole run of the program, so the returned reference
    // stays valid. Indexes are clamped: -1 gives red and 7 gives blue.
    static const ColorSpec colours[3] = {
        ColorSpec(Color16{0xFFFF, 0, 0, 0xFFFF}),
        ColorSpec(Color16{0, 0xFFFF, 0, 0xFFFF}),
        ColorSpec(Color16{0, 0, 0xFFFF, 0xFFFF}),
    };
    return colours[index < 0 ? 0 : index > 2 ? 2 : index];
}

// With withChannels false the layer starts without slots, and createEmpty and create add the three
// themselves.
FBitmapRGB::FBitmapRGB(int w, int h, uint8_t flag, int depth, bool withChannels) : FBitmapMLT(w, h, flag)
{
    if (withChannels) {
        try {
            for (int i = 0; i < 3; ++i) {
                addChannel(true);
                FBitmap* c = createNBit(w, h, flag, depth, nullptr);
                if (!c)
                    continue;
                c->setAttributes(channelColour(i));
                c->composeDirty = 1;
                setChannel(this, i, c, true);
            }
        } catch (...) {
            destroyChildren();
            for (int i = 0; i < channelNodes.count(); ++i)
                delete channelNodes[i];
            // The base destructor still runs when this constructor throws, and it deletes what it
            // finds in the slots. Clearing the list prevents a second delete.
            channelNodes.clear();
            throw;
        }
    }
    // Replaces the index of 1 set by the base constructor.
    channels.currentIndex = 0;
}

FBitmapRGB::~FBitmapRGB() = default;

void FBitmapRGB::writeData(ARCBase& archive, Progress* progress)
{
    // Two end markers are written, the base layer's and then this type's own, so a reader has to
    // take both.
    FBitmapMLT::writeData(archive, progress);
    writeEndMarker(archive);
}

// Unlike the base version, this one makes the channels at the requested size. A slot whose source
// is missing, or whose channel cannot be made, stays null.
FBitmap* FBitmapRGB::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapRGB* n = new FBitmapRGB(w, h, flag, 0, false);
    try {
        for (int i = 0; i < 3; ++i) {
            n->addChannel(true);
            FBitmap* src = channel(i);
            if (!src)
                continue;
            FBitmap* c = src->createEmpty(w, h, flag);
            if (!c)
                continue;
            if (src->mask)
                c->setMask(src->mask->createEmpty(w, h, src->mask->creationFlag), true);
            c->setAttributes(src->attributes);
            setChannel(n, i, c, true);
        }
    } catch (...) {
        delete n;
        throw;
    }
    return n;
}

// Reports failure by returning null instead of throwing. The pointer starts as null, so the
// handler can delete it even when the constructor itself threw.
FBitmapRGB* FBitmapRGB::create(int w, int h, bool withMask, bool withSecondary, int depth)
{
    FBitmapRGB* n = nullptr;
    try {
        n = new FBitmapRGB(w, h, 1, depth, false);
        for (int i = 0; i < 3; ++i) {
            n->addChannel(true);
            FBitmap* c = createNBit(w, h, 1, depth, nullptr);
            if (!c)
                continue;
            c->setAttributes(channelColour(i));
            setChannel(n, i, c, true);
        }
        n->channels.currentIndex = 0;
        if (withMask)
            n->resetMask(0, depth);
        if (withSecondary)
            n->resetSecondary(0xFFFF, depth);
    } catch (...) {
        delete n;
        return nullptr;
    }
    return n;
}

} // namespace QV

namespace QV {

// Copies no samples here: the new node comes from createEmpty and receives the attributes and, on
// request, a new mask of the given size. The holder frees the node if a later step throws, until
// release hands it to the caller.
FBitmap* FBitmap::cloneAs(int w, int h, uint8_t flag, bool withMask)
{
    FBitmapPtr n(createEmpty(w, h, flag));
    if (!n.get())
        return nullptr;
    if (withMask && mask)
        n->setMask(mask->createEmpty(w, h, mask->creationFlag), true);
    n->setAttributes(attributes);
    n->composeDirty = 1;
    if (n->isChannel && n->parent)
        n->parent->composeDirty = 1;
    n->invalidateAll(true);
    return n.release();
}

const ColorSpecList& FBitmap::getChannels()
{
    if (composeDirty) {
        prepareCompose();
        // Cleared only after the rebuild, so if prepareCompose throws, the next call tries again.
        composeDirty = 0;
    }
    return channels;
}

// The far edges are exclusive: a rectangle at x = -10 with width 10 ends at column 0 and does not
// touch.
bool FBitmap::touchesRect(const Point& p, int w, int h) const
{
    return boundless || !(p.x + w <= 0 || p.x >= width || p.y + h <= 0 || p.y >= height);
}

// True tells only that the rectangle touches the node. The buffer limits can still bring w or h to
// zero or below, for example q.x 12 in a buffer 10 wide, so the caller must test them.
bool FBitmap::clipCopyRect(Point& p, Point& q, int bw, int bh, int& w, int& h) const
{
    if (!touchesRect(p, w, h))
        return false;
    auto clip = [](int& a, int& b, int& n, int limitA, int limitB) {
        if (a < 0) {
            b -= a;
            n += a;
            a = 0;
        }
        if (a + n > limitA)
            n = limitA - a;
        if (b < 0) {
            a -= b;
            n += b;
            b = 0;
        }
        if (b + n > limitB)
            n = limitB - b;
    };
    if (!boundless) {
        clip(p.x, q.x, w, width, bw);
        clip(p.y, q.y, h, height, bh);
    } else {
        // A boundless node has no right or bottom edge, so the largest int stands in for it.
        // Negative coordinates are still cut at 0.
        const int big = 0x7FFFFFFF;
        clip(p.x, q.x, w, big, bw);
        clip(p.y, q.y, h, big, bh);
    }
    return true;
}

} // namespace QV
