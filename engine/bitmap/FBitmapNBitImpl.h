/*
 * Implements reading, writing, compaction and serialisation of tiled one-channel bitmaps at each
 * sample depth, reaching the depth's own operations through TileDepth. Reads and writes first find
 * the groups an area reaches, deal with a uniform group directly where they can, and otherwise go
 * through its tiles, which are unpacked before their samples are used. Writing samples expands a
 * uniform group, and compact() later folds groups marked changed back to one value. The groups
 * form one row-major array sized from width and height; samples between the bitmap's edge and the
 * end of its last group exist, but are only margin.
 */
#pragma once
// The members every depth of FBitmapNBit shares: the walks over groups and
// tiles, the bounds checks and the node-data loops. A file that builds a
// depth defines TileDepth for its tile and then instantiates the class.
#include <algorithm>
#include <cassert>
#include <mutex>
#include <type_traits>

#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/bitmap/buffers/MaskBufferList.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/TileGroup.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

// What a depth defines for its tile:
//   kTileBytes, kBlockBytes   the stored memory figures of a handle and its samples
//   norm(v)                   a 16-bit value as the tile stores it
//   plain(t), plainValue(t)   whether a tile has no samples, and its one value
//   at(t, x, y)               a sample as a 16-bit value
//   writer(t)                 the tile's own samples, with set(x, y, v) and fillRow(y, x0, x1, v)
//   makePlain(t, v)           a tile of one stored value, not changed
//   invert(t), swap(a, b)
//   fromBlock(block, t), toBlock(t, out)   tile-aligned block writes and reads
//   readRecord(in, t), recordSizeFits(n)   the tile record of packed tiles
//   dropPacked(g, i), copyPacked(g, i, p)  a group's packed entries
//   codeFits(code, mode)      the depth code a group record may carry
//   readQuarter(ar, fill, room), quarterValue(fill), fromQuarters(t, q, fills)
//                             the legacy form's quarter records
template <class Tile>
struct TileDepth;

namespace nbit {

// Tiles are numbered row by row, so tile i stands at column i % 4 and row i / 4 of its group.
constexpr int kTiles = 16;
constexpr uint32_t kEndMarker = 99999999;
constexpr uint32_t kExtensionMarker = 99999998;

// compact() examines tiles only in groups that carry this mark, so a group altered without it is
// not folded back there. The other flag bits are kept.
inline void setChanged(TileGroup& g) { g.flags = static_cast<uint8_t>(g.flags | TileGroup::FlagChanged); }
// An empty list counts as 0; values after the first are ignored because the bitmap has one
// channel.
inline uint16_t firstValue(const ChannelValues& values) { return values.count() > 0 ? *values.at(0) : 0; }

// The samples are freed before the fill is set and the changed mark is cleared, so nothing of the
// block's earlier content outlives the call.
inline void becomeUniform(PixBlkBase& b, uint16_t v)
{
    b.freeData();
    b.fill = v;
    b.changed = 0;
}

// A group's quarters, read into one block of kQuarterRoom bytes each.
struct Quarters {
    // This is 1024 bytes, so the single block takes 16 * 4 * 1024 = 65536 bytes and room(3, 2)
    // starts at (3 * 4 + 2) * 1024 = 14336.
    static constexpr int kQuarterRoom = 32 * 32;
    uint8_t* storage = static_cast<uint8_t*>(workAlloc(16 * 4 * kQuarterRoom));
    // A null pointer stands for a quarter of one value, which is then found in fill at the same
    // indexes.
    uint8_t* q[16][4] = {};
    uint16_t fill[16][4] = {};
    Quarters() = default;
    // The struct owns storage and frees it in its destructor; a copy would free the same block
    // twice.
    Quarters(const Quarters&) = delete;
    Quarters& operator=(const Quarters&) = delete;
    ~Quarters() { memFree(storage); }
    uint8_t* room(int t, int q) { return storage + (t * 4 + q) * kQuarterRoom; }
};

} // namespace nbit

// ------------------------------------------------------------- lifecycle

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::FBitmapNBit(int w, int h, uint8_t flag) : FBitmap(w, h, flag)
{
    // Group counts always follow from the size, never from outside.
    assert(w >= 0 && h >= 0);
    // The assert vanishes where NDEBUG is defined, so this test is what keeps a negative size away
    // from the group arithmetic in such builds.
    if (w < 0 || h < 0)
        throwError(ErrStream);
    // Rounds up to whole groups: width 256 gives 1, 257 gives 2 and 600 gives 3. A width or height
    // of 0 gives no groups and leaves the pointer null.
    groupsPerRow = (w + 255) / 256;
    groupRows = (h + 255) / 256;
    const int n = groupsPerRow * groupRows;
    if (n > 0)
        groups = new Group[static_cast<size_t>(n)];
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::~FBitmapNBit()
{
    // Children are destroyed while the groups still exist; the array goes after them.
    destroyChildren();
    delete[] groups;
    groups = nullptr;
}

// The result is a plain FBitmapNBit even when called on an FBitmap8Bit or FBitmap16Bit. It takes
// no content from this bitmap, and the caller owns it.
template <class Tile, int Bits>
FBitmap* FBitmapNBit<Tile, Bits>::createEmpty(int w, int h, uint8_t flag)
{
    return new FBitmapNBit(w, h, flag);
}

// Carries over the size, the creation flag and the tiles. If taking a tile throws, the half-filled
// copy is deleted before the error goes on to the caller.
template <class Tile, int Bits>
FBitmap* FBitmapNBit<Tile, Bits>::duplicate()
{
    auto* copy = new FBitmapNBit(width, height, creationFlag);
    try {
        copy->copyTilesFrom(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

// ----------------------------------------------------------------- walks

template <class Tile, int Bits>
typename FBitmapNBit<Tile, Bits>::Group* FBitmapNBit<Tile, Bits>::groupOfTile(int tx, int ty, int& index)
{
    // The limit is the group grid, not the bitmap's size: with width 300 there are two groups, so
    // tile column 7 is accepted although it is margin. Negative tiles need their own test because
    // -1 / 4 is 0. On a null return index is not written.
    if (tx < 0 || ty < 0 || tx / 4 >= groupsPerRow || ty / 4 >= groupRows)
        return nullptr;
    // Tile (6, 1) lies in group (1, 0) at index 2 + 4 * 1 = 6.
    index = (tx % 4) + 4 * (ty % 4);
    return &groupAt(tx / 4, ty / 4);
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::groupRange(const Point& o, int& c0, int& c1, int& r0, int& r1) const
{
    // The test uses width and height, so an area that would reach nothing but margin is refused as
    // well.
    if (o.x + 63 < 0 || o.x >= width || o.y + 63 < 0 || o.y >= height)
        return false;
    // Origin 230 spans samples 230 to 293 and so reaches columns 0 and 1; in a bitmap 256 wide the
    // clamp leaves column 0 alone. An area of 64 can cross at most one group border per axis,
    // which classifyBlock relies on when it looks at no more than four groups.
    c0 = std::max(o.x / 256, 0);
    c1 = std::min(std::max((o.x + 63) / 256, 0), groupsPerRow - 1);
    r0 = std::max(o.y / 256, 0);
    r1 = std::min(std::max((o.y + 63) / 256, 0), groupRows - 1);
    return c0 <= c1 && r0 <= r1;
}

// Every tile of the bitmap's size, row by row: fn(group, index, tx, ty).
template <class Tile, int Bits>
template <class Fn>
void FBitmapNBit<Tile, Bits>::forEachTile(Fn fn)
{
    // Tiles wholly in the margin are not visited: width 300 gives (300 + 63) / 64 = 5 columns,
    // though its two groups hold 8.
    const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int i = 0;
            if (Group* g = groupOfTile(tx, ty, i))
                fn(*g, i, tx, ty);
        }
}

// The tiles of group g under columns x0..x1 and rows y0..y1 (group or
// bitmap coordinates, never negative), each unpacked first:
// fn(tile, ax, bx, ay, by) with the part of the area inside the tile.
template <class Tile, int Bits>
template <class Fn>
void FBitmapNBit<Tile, Bits>::forTiles(Group& g, int x0, int x1, int y0, int y1, Fn fn)
{
    for (int ty = y0 / 64; ty <= y1 / 64; ++ty)
        for (int tx = x0 / 64; tx <= x1 / 64; ++tx) {
            // A group is four tiles wide, so the remainder gives the same index from group and
            // from bitmap coordinates: x = 300 is tile column 4, which is column 0 of its group.
            const int i = (tx % 4) + 4 * (ty % 4);
            // Unpacking must come before fn, because the handle of a packed tile does not hold its
            // samples. Touching the group is left to the caller.
            g.decompressTile(i);
            fn(g.tiles[i], std::max(x0, tx * 64), std::min(x1, tx * 64 + 63), std::max(y0, ty * 64),
               std::min(y1, ty * 64 + 63));
        }
}

// The groups columns c0..c1 and rows r0..r1 that a 64x64 area at origin
// overlaps: fn(group, gx, gy) with the origin in group coordinates.
template <class Tile, int Bits>
template <class Fn>
void FBitmapNBit<Tile, Bits>::forBlockGroups(const Point& o, int c0, int c1, int r0, int r1, Fn fn)
{
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            // These can be negative: origin 230 seen from group column 1 gives gx = -26, so that
            // group's columns 0 to 37 correspond to columns 26 to 63 of the area.
            const int gx = o.x - 256 * c, gy = o.y - 256 * r;
            if (gx + 63 < 0 || gx >= 256 || gy + 63 < 0 || gy >= 256)
                continue;
            fn(groupAt(c, r), gx, gy);
        }
}

// The groups a w x h rectangle at origin overlaps: fn(group, ax, bx, ay,
// by) with the part of the rectangle inside the group.
template <class Tile, int Bits>
template <class Fn>
void FBitmapNBit<Tile, Bits>::forRectGroups(const Point& o, int w, int h, Fn fn)
{
    if (w <= 0 || h <= 0)
        return;
    // Division truncates toward zero, so a rectangle starting at x = -10 begins with group 0 and
    // is clipped to x = 0 below. From -256 down the quotient is negative and the group is skipped.
    for (int gr = o.y / 256; gr <= (o.y + h - 1) / 256; ++gr)
        for (int gc = o.x / 256; gc <= (o.x + w - 1) / 256; ++gc) {
            if (gc < 0 || gr < 0 || gc >= groupsPerRow || gr >= groupRows)
                continue;
            fn(groupAt(gc, gr), std::max(o.x, gc * 256), std::min(o.x + w - 1, gc * 256 + 255),
               std::max(o.y, gr * 256), std::min(o.y + h - 1, gr * 256 + 255));
        }
}

// A run of count samples from p, group by group and tile by tile; it stops
// at the first sample outside the groups. enter(group, x, groupEnd) answers
// false when it has dealt with the group's part whole; otherwise
// visit(tile, x, tileEnd, row) sees each tile's part, unpacked first, and a
// writing run marks the group changed after its tiles.
template <class Tile, int Bits>
template <class GroupFn, class TileFn>
void FBitmapNBit<Tile, Bits>::forRun(const Point& p, int n, bool writes, GroupFn enter, TileFn visit)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    // A run of 100 from (200, 70) has ty = 1 and row = 6. It visits tile 3 + 4 * 1 = 7 of group 0
    // for x 200 to 255, then tile 4 of group 1 for x 256 to 299.
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;   // exclusive
    while (x < end) {
        const int gc = x / 256;
        // The sign is tested on x itself because -10 / 256 is 0. A run that starts left of the
        // bitmap is therefore dropped whole, not clipped.
        if (x < 0 || gc >= groupsPerRow)
            return;
        const int groupEnd = std::min(end, (gc + 1) * 256);
        Group& g = groupAt(gc, gr);
        // When enter answers false, no tile of the group is unpacked and the group is not marked
        // changed, even in a writing run.
        if (!enter(g, x, groupEnd)) {
            x = groupEnd;
            continue;
        }
        while (x < groupEnd) {
            const int tx = (x % 256) / 64;
            const int tileEnd = std::min(groupEnd, gc * 256 + (tx + 1) * 64);
            const int i = tx + 4 * ty;
            g.decompressTile(i);
            visit(g.tiles[i], x, tileEnd, row);
            x = tileEnd;
        }
        if (writes)
            nbit::setChanged(g);
    }
}

// ------------------------------------------------------- whole store

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fill(const ChannelValues& values, bool notifyIt)
{
    using D = TileDepth<Tile>;
    // Normalised first, so that the comparison with the tiles and the value given to the groups
    // are both in stored form.
    const uint16_t v = D::norm(nbit::firstValue(values));
    // Tiles are announced before any group changes, while the old content still stands, and only
    // where the content may differ. A tile that holds samples is announced without looking at
    // them.
    if (notifyIt)
        forEachTile([&](Group& g, int i, int tx, int ty) {
            bool single = true;
            uint16_t current = 0;
            if (g.isUniform()) {
                current = g.value();
            } else {
                g.touch();
                const Tile& t = g.tiles[i];
                // The handle of a packed tile is left plain with value 0, so plain alone would
                // mistake it for a tile of one value; isPacked has to be asked as well.
                single = D::plain(t) && !g.isPacked(i);
                current = D::plainValue(t);
            }
            if (!single || current != v) {
                Rect r;
                r.set(tx * 64, ty * 64, tx * 64 + 63, ty * 64 + 63, false);
                touchRect(r);
                invalidateRect(r, true);
            }
        });
    // All groups are replaced, margin included, so no samples remain in the bitmap afterwards.
    for (int i = 0; i < groupCount(); ++i)
        groups[i].makeUniform(v);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::invert(bool notifyIt)
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        if (g.isUniform()) {
            // The mask covers bits 4 to 19 of the word, so a value v held there becomes 0xFFFF - v
            // while the low four bits stay as they are. The group remains uniform.
            g.word ^= 0xFFFF0u;
            continue;
        }
        g.touch();
        for (int i = 0; i < nbit::kTiles; ++i) {
            // Inversion works on samples or on a plain value, not on a packed record, so each tile
            // is unpacked first.
            g.decompressTile(i);
            TileDepth<Tile>::invert(g.tiles[i]);
        }
    }
    if (notifyIt)
        invalidateAll(true);
}

// The masks must both be missing or be compatible in their turn; this bitmap's size and offset
// play no part. The cast also accepts a class derived from the same depth, such as FBitmap8Bit
// against another 8-bit bitmap.
template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::isCompatible(const FBitmap* other) const
{
    if (!other)
        return false;
    if ((mask == nullptr) != (other->mask == nullptr))
        return false;
    if (mask && !mask->isCompatible(other->mask))
        return false;
    return dynamic_cast<const FBitmapNBit*>(other) != nullptr;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::swapContent(FBitmap* otherNode, bool notifyIt)
{
    auto* other = dynamic_cast<FBitmapNBit*>(otherNode);
    if (!other)
        return;
    // Both nodes are announced before and again after the exchange, so the areas of the old and of
    // the new content are covered.
    if (notifyIt) {
        invalidateContent(Point(0, 0), true);
        other->invalidateContent(Point(0, 0), true);
    }
    // Taken by value before anything moves: the exchange and takeBack both need the original
    // figures after setOffset and setSize have replaced them.
    const Point myOffset = offset, otherOffset = other->offset;
    const int myW = width, myH = height, otherW = other->width, otherH = other->height;
    // Swapping a pointer and two counts cannot throw, which is why the undo can use the same step.
    // The three must move together, as groupAt finds a group by groupsPerRow.
    const auto swapTiles = [&] {
        std::swap(groups, other->groups);
        std::swap(groupsPerRow, other->groupsPerRow);
        std::swap(groupRows, other->groupRows);
    };
    // Sizes, offsets and the mask can fail (their caches allocate): the
    // exchange is then taken back, so both nodes stay as they were.
    const auto takeBack = [&] {
        swapTiles();
        other->setSize(otherW, otherH);
        other->setOffset(otherOffset);
        setSize(myW, myH);
        setOffset(myOffset);
    };
    swapTiles();
    try {
        setOffset(otherOffset);
        setSize(otherW, otherH);
        other->setOffset(myOffset);
        other->setSize(myW, myH);
        // The masks come last. takeBack does not touch them, so it counts on a failed mask swap
        // having restored itself, as this method does.
        if (mask && other->mask)
            mask->swapContent(other->mask, notifyIt);
    } catch (...) {
        takeBack();
        throw;
    }
    if (notifyIt) {
        invalidateContent(Point(0, 0), true);
        other->invalidateContent(Point(0, 0), true);
    }
    dropOutline();
    other->dropOutline();
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::uniformValues(ChannelValues& out)
{
    // Compaction has to come first because the loop below looks only at whole groups: sixteen
    // equal plain tiles do not make a group uniform until compact() collapses them.
    visitCompact(this);
    // Without groups there is nothing but the value 0.
    uint16_t v = 0;
    if (groupCount() > 0) {
        v = groups[0].value();
        for (int i = 0; i < groupCount(); ++i)
            if (!groups[i].isUniform() || groups[i].value() != v)
                return false;
    }
    // Reached only on success; after a false return out still holds what the caller put there.
    out.clear();
    out.add(v);
    return true;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyTilesFrom(FBitmapNBit& source)
{
    using D = TileDepth<Tile>;
    // The walk follows this bitmap's size, which may differ from the source's. Copying a 200-wide
    // source, which has one group column, into a 300-wide bitmap takes tile columns 0 to 3 from it
    // and makes column 4 zero.
    forEachTile([&](Group& g, int i, int tx, int ty) {
        int si = 0;
        Group* s = source.groupOfTile(tx, ty, si);
        Tile got(0);
        // Tiles the source does not have become uniform 0.
        if (s)
            s->getTile(tx % 4, ty % 4, got);
        // Skipping a tile that adds nothing new keeps a uniform group from being expanded.
        if (g.isUniform() && D::plain(got) && D::plainValue(got) == g.value())
            return;
        g.touch();
        g.expand();
        // The old packed entry must go before the new handle is stored; otherwise the tile would
        // still count as packed and its old record would stand for the content.
        D::dropPacked(g, i);
        g.tiles[i] = got;
        nbit::setChanged(g);
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyContent(FBitmap* source)
{
    // A source of another depth is ignored without an error.
    if (!source || source->type() != type())
        return;
    if (auto* s = dynamic_cast<FBitmapNBit*>(source))
        copyTilesFrom(*s);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::compact()
{
    using D = TileDepth<Tile>;
    for (int gr = 0; gr < groupRows; ++gr)
        for (int gc = 0; gc < groupsPerRow; ++gc) {
            Group& g = groupAt(gc, gr);
            // The bitmap's part of this group: width 300 leaves 300 - 256 = 44 in group column 1,
            // so only its first tile column is inside, and that is compacted over 44 columns.
            const int w = std::min(256, width - 256 * gc);
            const int h = std::min(256, height - 256 * gr);
            if (g.tiles && g.isChanged()) {
                auto inside = [w, h](int i) { return (i % 4) * 64 < w && (i / 4) * 64 < h; };
                for (int i = 0; i < nbit::kTiles; ++i) {
                    if (!inside(i))
                        continue;   // wholly in the margin
                    const int x0 = (i % 4) * 64, y0 = (i / 4) * 64;
                    Tile& t = g.tiles[i];
                    // At the right and lower edges only the part inside the bitmap is handed to
                    // the compaction, so margin samples need not match it.
                    if (x0 + 64 <= w && y0 + 64 <= h)
                        t.compact();
                    else
                        t.compactRect(std::min(w - x0, 64), std::min(h - y0, 64));
                }
                // Tile 0 holds the group's upper left corner, which is inside the bitmap for each
                // group its size calls for, so its value can serve as the reference.
                const uint16_t v = D::plainValue(g.tiles[0]);
                bool collapse = true;
                for (int i = 0; i < nbit::kTiles && collapse; ++i)
                    if (inside(i) && (!D::plain(g.tiles[i]) || g.isPacked(i) || D::plainValue(g.tiles[i]) != v))
                        collapse = false;
                // Margin tiles were not compared, and whatever they held is replaced by v as well.
                if (collapse)
                    g.makeUniform(v);
            }
            // A compact node is left unwritten: readers on several threads
            // ask for its uniform values.
            if (g.isChanged())
                g.flags = static_cast<uint8_t>(g.flags & ~TileGroup::FlagChanged);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::pack()
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        // A uniform group has no tiles, so there is nothing to pack.
        if (g.isUniform())
            continue;
        for (int i = 0; i < nbit::kTiles; ++i)
            g.packTile(i);
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::unpack()
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        // Without a table of packed entries none of the group's tiles can be packed, so the group
        // is passed over.
        if (g.isUniform() || !g.packed)
            continue;
        for (int i = 0; i < nbit::kTiles; ++i)
            g.decompressTile(i);
    }
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::memorySize()
{
    using D = TileDepth<Tile>;
    // Constants of the stored figures, the same on every build.
    int total = 12;
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        // A 600x300 bitmap has 3 * 2 = 6 groups; while all of them are uniform the total is 12 + 6
        // * 20 = 132.
        total += 20;
        if (g.tiles)
            for (int i = 0; i < nbit::kTiles; ++i)
                total += D::kTileBytes + (D::plain(g.tiles[i]) ? 0 : D::kBlockBytes);
        // Packed tiles are counted by their record size here; their plain handles added no block
        // figure above.
        if (g.packed) {
            total += 128;
            for (int i = 0; i < nbit::kTiles; ++i)
                total += g.packed[i].size;
        }
    }
    return total;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::prepareCompose()
{
    // The list is rebuilt from nothing, not extended, so repeated calls do not pile up entries.
    // The dirty mark is cleared once the list is ready.
    channels.clear();
    channels.inlineCount = 0;
    channels.add(attributes);
    composeDirty = 0;
}

// ------------------------------------------------------------ pixels

template <class Tile, int Bits>
uint16_t FBitmapNBit<Tile, Bits>::valueAt(const Point& p)
{
    int i = 0;
    // Negative coordinates are turned into tile -1 by hand, because -5 / 64 is 0 and would read
    // from tile 0.
    Group* g = groupOfTile(p.x >= 0 ? p.x / 64 : -1, p.y >= 0 ? p.y / 64 : -1, i);
    if (!g)
        return 0;   // outside the groups
    if (g->isUniform())
        return g->value();
    g->touch();
    g->decompressTile(i);
    return TileDepth<Tile>::at(g->tiles[i], p.x % 64, p.y % 64);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::valuesAt(const Point& p, ChannelValues& out)
{
    out.clear();
    out.add(valueAt(p));
}

// Writes the sample at p and its right, lower and diagonal neighbours, in that order, so out must
// have room for four values.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getPixel(const Point& p, uint16_t* out)
{
    // Each neighbour is read on its own: at a tile's last row or column the
    // next one lies in another tile, or outside the groups (0).
    out[0] = valueAt(p);
    out[1] = valueAt(Point(p.x + 1, p.y));
    out[2] = valueAt(Point(p.x, p.y + 1));
    out[3] = valueAt(Point(p.x + 1, p.y + 1));
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::setValueAt(const Point& p, uint16_t value, bool)
{
    using D = TileDepth<Tile>;
    int i = 0;
    Group* g = groupOfTile(p.x >= 0 ? p.x / 64 : -1, p.y >= 0 ? p.y / 64 : -1, i);
    if (!g)
        return;
    // Writing the value a uniform group already has must not expand it, or sixteen tiles would be
    // made for no change.
    if (g->isUniform()) {
        if (value == g->value())
            return;
        g->expand();
    }
    g->touch();
    g->decompressTile(i);
    Tile& t = g->tiles[i];
    // A plain tile that already stands for this value keeps its one-value form, since going
    // through the writer is for tiles with samples of their own. The comparison is made on the
    // stored form, as a tile may keep fewer than 16 bits.
    if (!D::plain(t) || D::plainValue(t) != D::norm(value)) {
        D::writer(t).set(p.x % 64, p.y % 64, value);
        t.changed = 1;
    }
    nbit::setChanged(*g);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::setValuesAt(const Point& p, const ChannelValues& values, bool ignored)
{
    // An empty list leaves the sample as it is, unlike fill and fillRun, which take it as 0.
    if (values.count() > 0)
        setValueAt(p, *values.at(0), ignored);
}

template <class Tile, int Bits>
uint16_t* FBitmapNBit<Tile, Bits>::writableTile(int tx, int ty)
    requires(Bits == 16)
{
    // The body is for 16-bit tiles only: some compilers instantiate a
    // constrained member with the class all the same.
    if constexpr (Bits == 16) {
        int i = 0;
        Group* g = groupOfTile(tx, ty, i);
        if (!g)
            return nullptr;
        g->expand();
        g->touch();
        g->decompressTile(i);
        Tile& t = g->tiles[i];
        // Nothing is compacted here: the tile keeps its samples even if the caller then writes one
        // value throughout. The mark set on the group lets a later compact() fold it.
        uint16_t* d = t.writableDataExpanded();
        t.changed = 1;
        nbit::setChanged(*g);
        return d;
    } else {
        return nullptr;
    }
}

// ------------------------------------------------------------ blocks

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getBlock(PixBlk16& out, const Point& o)
{
    using D = TileDepth<Tile>;
    int c0, c1, r0, r1;
    // Where the area misses the bitmap out is not touched, and parts beyond the groups keep what
    // out held before. A caller that wants 0 there must start from a zero block, as getBlocks
    // does.
    if (!groupRange(o, c0, c1, r0, r1))
        return;
    Group& first = groupAt(c0, r0);
    // A shortcut for an area wholly inside the bitmap over groups of one equal value: out becomes
    // uniform and takes no samples. Across the bitmap's edge it is not used, since part of out may
    // have to keep its earlier content.
    if (first.isUniform() && o.x >= 0 && o.x + 63 < width && o.y >= 0 && o.y + 63 < height) {
        bool same = true;
        for (int r = r0; r <= r1 && same; ++r)
            for (int c = c0; c <= c1 && same; ++c)
                same = groupAt(c, r).isUniform() && groupAt(c, r).value() == first.value();
        if (same) {
            nbit::becomeUniform(out, first.value());
            return;
        }
    }
    forBlockGroups(o, c0, c1, r0, r1, [&](Group& g, int gx, int gy) {
        // The part of the area inside this group, in group coordinates.
        const int x0 = std::max(gx, 0), x1 = std::min(gx + 63, 255);
        const int y0 = std::max(gy, 0), y1 = std::min(gy + 63, 255);
        if (g.isUniform()) {
            const uint16_t v = g.value();
            if (out.isUniform() && out.fill == v)
                return;
            // The whole area lies in this group, so nothing of out's earlier content is needed and
            // it can become uniform.
            if (gx >= 0 && gx + 63 < 256 && gy >= 0 && gy + 63 < 256) {
                nbit::becomeUniform(out, v);
                return;
            }
            // Only part of the area is in this group: gx = 200 covers group columns 200 to 255,
            // which are columns 0 to 55 of out. The rest is left for the neighbouring group.
            uint16_t* d = out.writableDataExpanded();
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    d[(y - gy) * 64 + (x - gx)] = v;
            out.changed = 1;
            return;
        }
        g.touch();
        // An aligned area is exactly one tile and can be taken whole: gx = 128 and gy = 64 give
        // tile 2 + 4 * 1 = 6.
        if (gx % 64 == 0 && gy % 64 == 0 && gx >= 0 && gy >= 0) {
            const int i = gx / 64 + 4 * (gy / 64);
            if (g.packed) {
                // Decoded aside: the group keeps the tile packed. Under the
                // unpacking lock, as another reader may unpack it meanwhile.
                std::lock_guard<std::mutex> lock(tileGroupUnpackLock(&g));
                // The table may exist while this tile is not packed, or no longer is; the code
                // then goes on to the handle below.
                if (g.isPacked(i)) {
                    Tile scratch;
                    MemArc in(g.packed[i].bytes, g.packed[i].size);
                    D::readRecord(in, scratch);
                    D::toBlock(scratch, out);
                    return;
                }
            }
            // Block and tile have the same type only at 16 bits, so the borrowing branch is left
            // out for the other depths.
            if constexpr (std::is_same_v<Tile, PixBlk16>) {
                if (composeBorrowsTiles()) {
                    out.borrowFrom(g.tiles[i]);
                    return;
                }
            }
            D::toBlock(g.tiles[i], out);
            return;
        }
        // With gx = 40 the area takes group columns 40 to 103: the first tile fills columns 0 to
        // 23 of out and the next one columns 24 to 63. Plain tiles that equal a still uniform out
        // are skipped, so it may stay uniform to the end.
        forTiles(g, x0, x1, y0, y1, [&](const Tile& t, int ax, int bx, int ay, int by) {
            if (D::plain(t) && out.isUniform() && out.fill == D::plainValue(t))
                return;
            uint16_t* d = out.writableDataExpanded();
            for (int y = ay; y <= by; ++y)
                for (int x = ax; x <= bx; ++x)
                    d[(y - gy) * 64 + (x - gx)] = D::at(t, x % 64, y % 64);
            out.changed = 1;
        });
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getBlocks(PixBlkList& out, const Point& origin)
{
    // The list gets one zero block before the read, so the parts of the area beyond the groups
    // come out as 0.
    out.empty();
    out.add(PixBlk16::zeroBlock());
    getBlock(out.at(0), origin);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::storeBlock(const PixBlk16& block, const Point& o, bool)
{
    using D = TileDepth<Tile>;
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return;
    const PixBlk16 src(block);   // keeps the samples while tiles share them
    forBlockGroups(o, c0, c1, r0, r1, [&](Group& g, int gx, int gy) {
        // A uniform block of the group's own value would change nothing, so the group is not
        // expanded for it.
        if (g.isUniform() && src.isUniform() && src.fill == g.value())
            return;
        g.expand();
        g.touch();
        if (gx % 64 == 0 && gy % 64 == 0 && gx >= 0 && gy >= 0) {
            const int i = gx / 64 + 4 * (gy / 64);
            // The whole tile is replaced, so its packed record is dropped without being decoded.
            D::dropPacked(g, i);
            D::fromBlock(src, g.tiles[i]);
            nbit::setChanged(g);
            return;
        }
        const int x0 = std::max(gx, 0), x1 = std::min(gx + 63, 255);
        const int y0 = std::max(gy, 0), y1 = std::min(gy + 63, 255);
        // Null when the block is uniform; its fill then supplies each sample below.
        const uint16_t* s = src.data();
        forTiles(g, x0, x1, y0, y1, [&](Tile& t, int ax, int bx, int ay, int by) {
            // One-bit tiles are written through even when nothing changes.
            if constexpr (Bits != 1)
                if (D::plain(t) && src.isUniform() && D::norm(src.fill) == D::plainValue(t))
                    return;
            auto w = D::writer(t);
            for (int y = ay; y <= by; ++y)
                for (int x = ax; x <= bx; ++x)
                    w.set(x % 64, y % 64, s ? s[(y - gy) * 64 + (x - gx)] : src.fill);
            t.changed = 1;
            // Tiles of 1 and 8 bits are compacted at once. A 16-bit tile keeps its samples until
            // compact() reaches the group through its changed mark.
            if constexpr (Bits != 16)
                t.compact();
        });
        nbit::setChanged(g);
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::putBlocks(const PixBlkList& list, const Point& origin, bool notifyIt)
{
    // One channel means one block: only the first is stored, and an empty list changes nothing.
    if (list.length() > 0)
        storeBlock(list.at(0), origin, notifyIt);
}

// ------------------------------------------------------- rectangles

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect(const Point& src, const Point& dst, int w, int h, MaskBuffer& buffer)
{
    using D = TileDepth<Tile>;
    // Bounds are not checked here, so the buffer must span the area read, counted from dst. With
    // src (100, 50) and dst (5, 0), sample (110, 52) goes to row 2, column 15. The row is widened
    // to 64 bits before it is multiplied, so the index of a large buffer does not overflow int.
    auto put = [&](int x, int y, uint16_t v) {
        buffer.data[static_cast<int64_t>(y - src.y + dst.y) * buffer.width + (x - src.x + dst.x)] = v;
    };
    forRectGroups(src, w, h, [&](Group& g, int ax, int bx, int ay, int by) {
        if (g.isUniform()) {
            const uint16_t v = g.value();
            // A buffer without data stands for one value. As long as the groups and tiles read
            // match it, no samples are allocated.
            if (!buffer.data && buffer.value == v)
                return;
            buffer.expand();
            for (int y = ay; y <= by; ++y)
                for (int x = ax; x <= bx; ++x)
                    put(x, y, v);
            return;
        }
        g.touch();
        forTiles(g, ax, bx, ay, by, [&](const Tile& t, int x0, int x1, int y0, int y1) {
            if (D::plain(t) && !buffer.data && buffer.value == D::plainValue(t))
                return;
            buffer.expand();
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    put(x, y, D::at(t, x % 64, y % 64));
        });
    });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRectList(const Point& src, const Point& dst, int w, int h, MaskBufferList& list)
{
    list.empty();
    // The buffer reaches the target point as well, so that a read placed
    // off its corner stays inside it.
    const bool placeable = dst.x >= 0 && dst.y >= 0 && w > 0 && h > 0;
    // Target (5, 3) with a 10x4 area gives a 15x7 buffer. The initial 0 remains wherever the area
    // leaves the groups. For a negative target or an empty area the buffer is still added, but
    // nothing is read into it.
    MaskBuffer& b = list.addUniform(placeable ? dst.x + w : w, placeable ? dst.y + h : h, 0);
    if (placeable)
        readRect(src, dst, w, h, b);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRectList(const Point& src, const Point& dst, int w, int h,
                                            const MaskBufferList& list, bool notifyIt)
{
    if (list.length() > 0)
        writeRect(src, dst, w, h, list.at(0), notifyIt);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect(const Point& src, const Point& dst, int w, int h,
                                        const MaskBuffer& buffer, bool)
{
    using D = TileDepth<Tile>;
    // Here dst is a place in the bitmap and src one in the buffer, the reverse of readRect: with
    // dst (100, 50) and src (5, 0), bitmap sample (110, 52) comes from buffer sample (15, 2).
    forRectGroups(dst, w, h, [&](Group& g, int ax, int bx, int ay, int by) {
        if (g.isUniform()) {
            if (!buffer.data && buffer.value == g.value())
                return;
            g.expand();
        }
        g.touch();
        forTiles(g, ax, bx, ay, by, [&](Tile& t, int x0, int x1, int y0, int y1) {
            // One-bit tiles are written through even when nothing changes.
            if constexpr (Bits != 1)
                if (D::plain(t) && !buffer.data && D::norm(buffer.value) == D::plainValue(t))
                    return;
            auto out = D::writer(t);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    out.set(x % 64, y % 64, buffer.at(x - dst.x + src.x, y - dst.y + src.y));
            t.changed = 1;
            if constexpr (Bits == 1)
                t.compact();
        });
    });
}

// ------------------------------------------------------------ tiles

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::tilePair(FBitmap* otherNode, int tx, int ty, int otx, int oty, Group*& d, int& i,
                                       Group*& s, int& si)
{
    // A node of another depth fails the cast, so both groups are sure to hold the same kind of
    // tile.
    auto* other = dynamic_cast<FBitmapNBit*>(otherNode);
    if (!other)
        return false;
    i = 0;
    si = 0;
    d = groupOfTile(tx, ty, i);
    s = other->groupOfTile(otx, oty, si);
    if (!d || !s)
        return false;
    // Besides saving work, this covers a copy within one uniform group: expanding the destination
    // below would otherwise expand the source too.
    if (d->isUniform() && s->isUniform() && d->value() == s->value())
        return false;
    // Only the first side is expanded here. swapTile expands the second itself, while copyTile can
    // read a uniform source as it is.
    d->touch();
    d->expand();
    return true;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* sourceNode)
{
    using D = TileDepth<Tile>;
    Group *d = nullptr, *s = nullptr;
    int i = 0, si = 0;
    if (!tilePair(sourceNode, tileX, tileY, srcTileX, srcTileY, d, i, s, si))
        return;
    // The destination's content is replaced whichever branch follows, so its packed record goes
    // first and would otherwise hide the new handle.
    D::dropPacked(*d, i);
    Tile& t = d->tiles[i];
    if (s->isUniform()) {
        D::makePlain(t, D::norm(s->value()));
        return;
    }
    // The source may belong to another document whose readers unpack its
    // tiles in place meanwhile: its table and handle are read under their lock.
    std::unique_lock<std::mutex> lock;
    if (s->packed)
        lock = std::unique_lock<std::mutex>(tileGroupUnpackLock(s));
    if (s->packed)
        d->ensurePacked();
    // A packed source is copied as bytes, without decoding. The handle is made plain 0 first, the
    // same state readTileRecords gives the handle of a packed tile.
    if (s->isPacked(si)) {
        D::makePlain(t, 0);
        D::copyPacked(*d, i, s->packed[si]);
        return;
    }
    t = s->tiles[si];
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::swapTile(int tileX, int tileY, FBitmap* otherNode)
{
    using D = TileDepth<Tile>;
    Group *p = nullptr, *q = nullptr;
    int i = 0, oi = 0;
    if (!tilePair(otherNode, tileX, tileY, tileX, tileY, p, i, q, oi))
        return;
    q->expand();
    // Readers of either node unpack in place under the groups' locks.
    std::unique_lock<std::mutex> lockP, lockQ;
    if (p->packed || q->packed) {
        std::mutex& mp = tileGroupUnpackLock(p);
        std::mutex& mq = tileGroupUnpackLock(q);
        // Two groups may share one mutex, and locking a std::mutex twice on one thread is
        // undefined, so it is taken once. Otherwise std::lock takes both without the deadlock that
        // two swaps in opposite order could cause.
        if (&mp == &mq) {
            lockP = std::unique_lock<std::mutex>(mp);
        } else {
            lockP = std::unique_lock<std::mutex>(mp, std::defer_lock);
            lockQ = std::unique_lock<std::mutex>(mq, std::defer_lock);
            std::lock(lockP, lockQ);
        }
    }
    Tile& a = p->tiles[i];
    Tile& b = q->tiles[oi];
    if (p->packed || q->packed) {
        // One side may have no table yet, and the exchange below may write an entry on either
        // side, so both tables are made before that.
        p->ensurePacked();
        q->ensurePacked();
    }
    const bool ap = p->isPacked(i), bp = q->isPacked(oi);
    if (ap && bp) {
        // Exchanging the entries hands over the bytes of both records, so nothing is copied or
        // decoded.
        std::swap(p->packed[i], q->packed[oi]);
    } else if (bp) {
        // Only the copy of the packed bytes allocates: once it is made,
        // nothing can fail halfway.
        D::copyPacked(*p, i, q->packed[oi]);
        // The record now belongs to p as well, so q's entry can go. The swap then gives a's
        // samples to b, and a is made plain 0 because its content is in its packed entry.
        D::dropPacked(*q, oi);
        D::swap(a, b);
        D::makePlain(a, 0);
    } else if (ap) {
        D::copyPacked(*q, oi, p->packed[i]);
        D::dropPacked(*p, i);
        D::swap(a, b);
        D::makePlain(b, 0);
    } else {
        D::swap(a, b);
    }
}

// ------------------------------------------------------------- runs

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRun(const Point& p, int n, const uint16_t* samples, bool)
{
    // samples[0] belongs to p. A run of 10 from x = 60 puts samples 0 to 3 in columns 60 to 63 of
    // one tile and samples 4 to 9 in columns 0 to 5 of the next.
    forRun(
        p, n, true,
        [](Group& g, int, int) {
            g.expand();
            g.touch();
            return true;
        },
        [&](Tile& t, int x, int tileEnd, int row) {
            auto w = TileDepth<Tile>::writer(t);
            for (int k = x; k < tileEnd; ++k)
                w.set(k % 64, row, samples[k - p.x]);
            t.changed = 1;
            // Compacting after the write lets a tile whose samples have all become equal give them
            // up again. The tile's own mark is cleared afterwards, while forRun sets the group's.
            t.compact();
            t.changed = 0;
        });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRows(const Point& p, int n, int rows, const uint16_t* samples,
                                        std::ptrdiff_t stride)
{
    using D = TileDepth<Tile>;
    auto enter = [](Group& g, int, int) {
        g.expand();
        g.touch();
        return true;
    };
    // One tile row at a time: each tile takes all its rows, then is
    // compacted as the last row's compaction would leave it.
    for (int y0 = p.y; y0 < p.y + rows;) {
        // The last row of the tile row that holds y0, or the last row asked for. From y = 50 with
        // 100 rows the bands are 50 to 63, 64 to 127 and 128 to 149. The added 64 keeps the
        // remainder positive: y0 = -10 ends its band at -1, so forRun drops only the rows above
        // the bitmap.
        const int y1 = std::min(p.y + rows - 1, y0 - (y0 % 64 + 64) % 64 + 63);
        // Counted from p.y, so bands dropped above the bitmap still use up their source rows. The
        // product is formed in ptrdiff_t, since rows times stride may not fit in int.
        const uint16_t* first = samples + static_cast<std::ptrdiff_t>(y0 - p.y) * stride;
        forRun(Point(p.x, y0), n, true, enter, [&](Tile& t, int x, int tileEnd, int line) {
            const uint16_t* src = first + (x - p.x);
            const int width = tileEnd - x, height = y1 - y0 + 1;
            if constexpr (Bits != 1) {
                // Stored values are compared, so samples that differ but are stored alike still
                // make a plain tile. The test runs before the writer is asked for, so such a tile
                // is given no samples on the way.
                if (width == 64 && height == 64) {
                    // A whole tile of one stored value ends plain.
                    const auto v = D::store(src[0]);
                    bool same = true;
                    for (int r = 0; r < 64 && same; ++r)
                        for (int k = 0; k < 64; ++k)
                            if (D::store(src[r * stride + k]) != v) {
                                same = false;
                                break;
                            }
                    if (same) {
                        D::makePlain(t, D::read(v));
                        return;
                    }
                }
                // Tile rows lie 64 samples apart and source rows stride apart, so the two pointers
                // advance by different steps.
                auto* d = D::writer(t).d + line * 64 + x % 64;
                for (int r = 0; r < height; ++r, d += 64, src += stride)
                    for (int k = 0; k < width; ++k)
                        d[k] = D::store(src[k]);
            } else {
                auto w = D::writer(t);
                for (int r = 0; r < height; ++r, src += stride)
                    for (int k = 0; k < width; ++k)
                        w.set((x + k) % 64, line + r, src[k]);
            }
            t.changed = 1;
            t.compact();
            t.changed = 0;
        });
        y0 = y1 + 1;
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fillRun(const Point& p, int n, const ChannelValues& values, bool)
{
    using D = TileDepth<Tile>;
    const uint16_t v = nbit::firstValue(values);
    const uint16_t stored = D::norm(v);
    forRun(
        p, n, true,
        [v](Group& g, int, int) {
            // A group that already has this value is passed over whole, and so is neither expanded
            // nor marked changed.
            if (g.isUniform() && g.value() == v)
                return false;
            g.expand();
            g.touch();
            return true;
        },
        [&](Tile& t, int x, int tileEnd, int row) {
            if (D::plain(t) && D::plainValue(t) == stored)
                return;
            // The columns are inclusive: x = 200 and tileEnd = 256 give 8 to 63. The remainder is
            // taken of tileEnd - 1 because 256 % 64 would be 0.
            D::writer(t).fillRow(row, x % 64, (tileEnd - 1) % 64, v);
            t.changed = 1;
            t.compact();
        });
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRun(const Point& p, int n, uint16_t* samples)
{
    // Where forRun stops at the edge of the groups, the remaining entries of samples are not
    // written and keep what the caller had in them.
    forRun(
        p, n, false,
        [&](Group& g, int x, int groupEnd) {
            if (!g.isUniform()) {
                g.touch();
                return true;
            }
            // A uniform group has no tiles to visit, so its part of the run is filled here and
            // enter answers false.
            for (int k = x; k < groupEnd; ++k)
                samples[k - p.x] = g.value();
            return false;
        },
        [&](const Tile& t, int x, int tileEnd, int row) {
            for (int k = x; k < tileEnd; ++k)
                samples[k - p.x] = TileDepth<Tile>::at(t, k % 64, row);
        });
}

// --------------------------------------------------------- classify

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::classifyGroup(Group& g, int gx, int gy)
{
    using D = TileDepth<Tile>;
    auto code = [](uint16_t v) { return v == 0 ? 1 : v == 0xFFFF ? 2 : -1; };
    if (g.isUniform())
        return code(g.value());
    g.touch();
    // A negative gx or gy means that the window begins before this group, so its first tile here
    // is in column or row 0.
    const int tx = gx > 0 ? gx / 64 : 0, ty = gy > 0 ? gy / 64 : 0;
    const int t = tx + 4 * ty;
    auto plain = [&g](int i) { return D::plain(g.tiles[i]) && !g.isPacked(i); };
    if (!plain(t))
        return -1;
    const uint16_t v = D::plainValue(g.tiles[t]);
    auto same = [&](int i) { return plain(i) && D::plainValue(g.tiles[i]) == v; };
    // With gx = 64 and gy = 10 the window covers tiles 1 and 5 only, yet tiles 2 and 6 must match
    // as well. The answer can thus be -1 for a window that is in fact all one value, but not the
    // other way round.
    if (gx % 64 != 0 || gy % 64 != 0) {
        // Neighbours count whenever the corner is off the group's edge,
        // also where the window does not reach them.
        if (gx != 0 && tx < 3 && !same(t + 1))
            return -1;
        if (gy != 0 && ty < 3) {
            if (!same(t + 4))
                return -1;
            if (tx < 3 && !same(t + 5))
                return -1;
        }
    }
    return code(v);
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::classifyBlock(const Point& o)
{
    int c0, c1, r0, r1;
    // An area that misses the bitmap counts as all 0, just as valueAt reads 0 outside the groups.
    if (!groupRange(o, c0, c1, r0, r1))
        return 1;
    const int gx = o.x - 256 * c0, gy = o.y - 256 * r0;
    const int c = classifyGroup(groupAt(c0, r0), gx, gy);
    // All 0xFFFF counts only where the node blends by mode 1.
    if (c == 2 && blendMode != 1)
        return -1;
    // Each further group is asked with the origin in its own coordinates, hence the 256 taken off.
    // All must give the same code, so a window half 0 and half 0xFFFF answers -1.
    if (c1 > c0 && classifyGroup(groupAt(c1, r0), gx - 256, gy) != c)
        return -1;
    if (r1 > r0 && classifyGroup(groupAt(c0, r1), gx, gy - 256) != c)
        return -1;
    if (c1 > c0 && r1 > r0 && classifyGroup(groupAt(c1, r1), gx - 256, gy - 256) != c)
        return -1;
    return c;
}

// --------------------------------------------------------- node data

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeData(ARCBase& ar, Progress* progress)
{
    const bool legacy = ar.mode <= 0;
    const int n = groupCount();
    // Passed to each group's writer and chosen from the number of groups: a 600x300 bitmap has 6
    // groups and gets 1, while one of 11 groups or more gets 0.
    const int split = n <= 3 ? 2 : n <= 10 ? 1 : 0;
    writeI32(ar, groupsPerRow);
    writeI32(ar, groupRows);
    if (progress)
        progress->open(n, nullptr);
    for (int k = 0; k < n; ++k) {
        if (progress)
            progress->advance(1);
        groups[k].writeRecord(ar, split, legacy);
    }
    // Mode 1 writes an extension of length 0 and the other modes the bare end marker;
    // skipNodeExtension accepts both when the data is read back.
    if (ar.mode == 1) {
        writeU32(ar, nbit::kExtensionMarker);
        writeU32(ar, 0);
    } else {
        writeU32(ar, nbit::kEndMarker);
    }
    if (progress)
        progress->close();
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readData(ARCBase& ar, Progress* progress)
{
    using D = TileDepth<Tile>;
    const int32_t perRow = readI32(ar);
    const int32_t rows = readI32(ar);
    // The groups were allocated from the size, so the counts in the stream are only compared and
    // do not size or index anything.
    if (perRow != groupsPerRow || rows != groupRows)
        throwError(ErrStream);
    const int n = groupCount();
    if (progress)
        progress->open(n, nullptr);
    for (int k = 0; k < n; ++k) {
        if (progress)
            progress->advance(1);
        Group& g = groups[k];
        const uint16_t value = readU16(ar);
        const uint8_t form = readU8(ar);
        if (!D::codeFits(readU8(ar) & 0x0F, ar.mode))
            throwError(ErrStream);
        // Bit 0 of form carries the changed mark and bit 1 selects tile records over quarters:
        // form 3 is a marked group with sixteen tile records.
        const uint8_t changedFlag = (form & 1) ? TileGroup::FlagChanged : 0;
        // Set before the presence word is looked at, so a group stored without tiles is already
        // complete.
        g.makeUniform(D::norm(value));
        const uint32_t present = readU32(ar);
        if (present > 1)
            throwError(ErrStream);
        if (present != 0) {
            g.expand();
            if (form & 2)
                readTileRecords(g, ar);
            else
                readQuarters(g, ar);
        }
        // Set last, so the mark from the stream is what remains whatever the steps above did to
        // the flag.
        g.flags = static_cast<uint8_t>((g.flags & ~TileGroup::FlagChanged) | changedFlag);
    }
    skipNodeExtension(ar);
    if (progress)
        progress->close();
}

// Sixteen tile records, each after its length.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readTileRecords(Group& g, ARCBase& ar)
{
    using D = TileDepth<Tile>;
    for (int i = 0; i < nbit::kTiles; ++i) {
        const uint32_t size = readU32(ar);
        // Checked before the allocation, so a damaged length does not reach memAlloc.
        if (!D::recordSizeFits(size))
            throwError(ErrStream);
        auto* bytes = static_cast<uint8_t*>(memAlloc(size));
        try {
            // A short stream raises its own error.
            ar.read(bytes, static_cast<int32_t>(size));
            // Decoded once to refuse a bad record now; a tile with samples
            // is kept packed until it is used.
            bool plain;
            if constexpr (Bits == 1) {
                Tile decoded;
                MemArc in(bytes, static_cast<int32_t>(size));
                D::readRecord(in, decoded);
                // The record must use up its stated length exactly; bytes left over mean that
                // length and content disagree.
                if (in.position != static_cast<int32_t>(size))
                    throwError(ErrStream);
                plain = D::plain(decoded);
                if (plain)
                    g.tiles[i] = decoded;
            } else {
                uint16_t fill = 0;
                uint8_t changed = 0;
                // Here checkRecord is true for a record with samples, which is kept as bytes. For
                // the others it supplies the one value and the changed mark, so the tile needs no
                // decoding.
                plain = !D::checkRecord(bytes, static_cast<int32_t>(size), fill, changed);
                if (plain) {
                    D::makePlain(g.tiles[i], fill);
                    g.tiles[i].changed = changed;
                }
            }
            if (plain) {
                memFree(bytes);
            } else {
                // The table and the handle are prepared before the bytes are handed over. From
                // then on the packed entry owns them, and they are not freed here.
                g.ensurePacked();
                D::makePlain(g.tiles[i], 0);
                g.packed[i].bytes = bytes;
                g.packed[i].size = static_cast<int32_t>(size);
            }
        } catch (...) {
            // Frees the record only while it has not been handed to the packed entry; freeing it
            // after that would leave the group with a dangling pointer.
            if (!g.packed || g.packed[i].bytes != bytes)
                memFree(bytes);
            throw;
        }
    }
}

// The legacy form: 64 quarter records, row by row over the group's 8x8
// quarters of 32x32.
template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readQuarters(Group& g, ARCBase& ar)
{
    using D = TileDepth<Tile>;
    nbit::Quarters quarters;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Quarter row 3, column 5 belongs to tile 2 + 4 * 1 = 6 and is its quarter 1 + 2 * 1 =
            // 3, the lower right one.
            const int t = c / 2 + 4 * (r / 2), q = c % 2 + 2 * (r % 2);
            quarters.q[t][q] = D::readQuarter(ar, quarters.fill[t][q], quarters.room(t, q));
        }
    // Tiles are built after all 64 records are in, because a tile's quarters do not follow each
    // other in the stream: tile 0 takes records 0, 1, 8 and 9.
    for (int t = 0; t < nbit::kTiles; ++t) {
        const uint16_t* f = quarters.fill[t];
        const uint8_t* const* q = quarters.q[t];
        // Four quarters without samples and with the same fill make a plain tile; a single
        // differing fill is enough to need samples.
        if (!q[0] && !q[1] && !q[2] && !q[3] && f[0] == f[1] && f[0] == f[2] && f[0] == f[3])
            D::makePlain(g.tiles[t], D::quarterValue(f[0]));
        else
            D::fromQuarters(g.tiles[t], q, f);
    }
}

} // namespace QV
