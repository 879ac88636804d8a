// Where a node's content lies, the outline of its coverage, and the memory
// it holds.
#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "engine/bitmap/Cache.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

// Counts the capacity, not the length, because reserved room takes memory too. A capacity of 20
// gives 32, and an empty string still gives 12.
int stringUsage(const String& s) { return s.capacity() > 0 ? s.capacity() + 12 : 12; }

template <class A>
int arrayUsage(const A& a)
{
    return a.capacity() > 0 ? a.capacity() + 16 : 16;
}


} // namespace

// Grows a rectangle over the pixels that differ from key, tile by tile. A node that is not a plane
// answers with its bounds, and a plane holding nothing but key leaves out as a default Rect.
Rect FBitmap::getContentRect(Rect& out, uint16_t key)
{
    if (!isPlane())
        return getBounds(out);
    out = Rect();
    int left = 0, top = 0, right = -1, bottom = -1;
    bool found = false;
    auto take = [&](int x0, int y0, int x1, int y1) {
        if (!found) {
            left = x0;
            top = y0;
            right = x1;
            bottom = y1;
            found = true;
            return;
        }
        left = std::min(left, x0);
        top = std::min(top, y0);
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    };
    for (int y = 0; y < height; y += 64)
        for (int x = 0; x < width; x += 64) {
            const Point o(x, y);
            // Only keys 0 and 0xFFFF can be settled by classification. Any other key gets -1,
            // which matches neither none nor all, so its pixels are read.
            const int c = key == 0 || key == 0xFFFF ? classifyBlock(o) : -1;
            const int none = key == 0 ? 1 : 2, all = key == 0 ? 2 : 1;
            if (c == none)
                continue;
            if (c == all) {
                // A full tile may reach past the node here. With width 100 the tile at x = 64
                // gives right = 127, which the final clamp brings back to 99.
                take(x, y, x + 63, y + 63);
                continue;
            }
            PixBlk16 b(key);
            getBlock(b, o);
            if (b.isUniform()) {
                if (b.fill != key)
                    take(x, y, std::min(x + 63, width - 1), std::min(y + 63, height - 1));
                continue;
            }
            const uint16_t* d = b.data();
            // Edge tiles are scanned only as far as the node goes, so values beyond its bounds
            // cannot widen the result.
            const int h = std::min(64, height - y), w = std::min(64, width - x);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i)
                    if (d[j * 64 + i] != key)
                        take(x + i, y + j, x + i, y + j);
        }
    if (!found)
        return out;
    out.set(left, top, std::min(right, width - 1), std::min(bottom, height - 1), false);
    return out;
}

namespace {

// The tile at o thresholded to bits, cut to the node's bounds.
PixBlk1 outlineBits(FBitmap& n, const Point& o, bool fromCoverage, uint16_t threshold)
{
    PixBlk16 v(0);
    if (fromCoverage)
        n.coverageBlock(v, o, 2);
    else
        n.getBlock(v, o);
    Rect bounds;
    n.getBounds(bounds);
    PixBlk16 r(0);
    r.setRectMask(o, bounds);
    // Values outside the node are zeroed before thresholding, which also makes tiles wholly
    // outside it usable as neighbours.
    v.mulMask(r);
    PixBlk1 bits(v, threshold);
    // Compacting lets a uniform tile drop its data, and callers detect an empty tile by missing
    // data and value 0.
    bits.compact();
    return bits;
}

// Row y of a tile as one word, pixel x at bit 63 - x.
uint64_t bitRow(const PixBlk1& t, int y)
{
    if (!t.data)
        return t.value ? ~uint64_t(0) : 0;
    uint64_t r = 0;
    for (int k = 0; k < 8; ++k)
        r = (r << 8) | t.data[y * 8 + k];
    return r;
}

// The set pixels of b with an unset 4-neighbour, into out (all 0 on
// entry), a row of 64 pixels at a time; neighbour(k) gives the tile above,
// below, left and right of b, asked only when b has a set pixel on that
// edge.
template <class Neighbour>
void ringOf(PixBlk1& out, const PixBlk1& b, Neighbour neighbour)
{
    // Tile row y sits at rows[y + 1], so rows[0] and rows[65] can hold the touching rows of the
    // tiles above and below.
    uint64_t rows[66];
    uint64_t leftSet = 0, rightSet = 0;
    for (int y = 0; y < 64; ++y) {
        rows[y + 1] = bitRow(b, y);
        leftSet |= rows[y + 1] >> 63;
        rightSet |= rows[y + 1] & 1;
    }
    rows[0] = rows[1] ? bitRow(neighbour(0), 63) : 0;
    rows[65] = rows[64] ? bitRow(neighbour(1), 0) : 0;
    // The left tile's reference is still in use after the right one is asked for, so neighbour
    // must return references that survive later calls.
    const PixBlk1* left = leftSet ? &neighbour(2) : nullptr;
    const PixBlk1* right = rightSet ? &neighbour(3) : nullptr;
    uint64_t ring[64];
    uint64_t any = 0;
    for (int y = 0; y < 64; ++y) {
        const uint64_t r = rows[y + 1];
        // Shifting right puts pixel x - 1 at the place of x. Bit 63 is then empty and takes the
        // last pixel of the left tile; the next line mirrors this.
        const uint64_t l = (r >> 1) | (left ? (bitRow(*left, y) & 1) << 63 : 0);
        const uint64_t rt = (r << 1) | (right ? bitRow(*right, y) >> 63 : 0);
        // A pixel drops out only when all four neighbours are set. With full rows above and below,
        // 01110 has l = 00111 and rt = 11100, their common bit is 00100, and 01010 remains.
        ring[y] = r & ~(rows[y] & rows[y + 2] & l & rt);
        any |= ring[y];
    }
    if (!any)
        return;
    // A uniform tile has no bytes to write to, so it is expanded first. An empty ring has already
    // returned, leaving out all 0.
    out.expand();
    for (int y = 0; y < 64; ++y)
        for (int k = 0; k < 8; ++k)
            out.data[y * 8 + k] = static_cast<uint8_t>(ring[y] >> (56 - 8 * k));
    out.changed = 1;
    out.compact();
}

// The order must match ringOf's neighbour numbers: above, below, left, right.
const Point kRingSides[4] = {Point(0, -64), Point(0, 64), Point(-64, 0), Point(64, 0)};

} // namespace

void FBitmap::outlineBlock(PixBlk1& out, const Point& origin, bool fromCoverage, uint16_t threshold)
{
    out = PixBlk1(0);
    const PixBlk1 b = outlineBits(*this, origin, fromCoverage, threshold);
    if (!b.data && b.value == 0)
        return;
    // Neighbour tiles, each computed once when an edge needs it.
    PixBlk1 nb[4];
    bool have[4] = {false, false, false, false};
    ringOf(out, b, [&](int k) -> const PixBlk1& {
        if (!have[k]) {
            nb[k] = outlineBits(*this, Point(origin.x + kRingSides[k].x, origin.y + kRingSides[k].y), fromCoverage,
                                threshold);
            have[k] = true;
        }
        return nb[k];
    });
}

// Returns a new 1-bit node owned by the caller, holding the ring of the thresholded plane or of
// its mask. Without a mask, or when the source is not a plane, the result is null.
FBitmap* FBitmap::copyTo1Bit(bool fromMask, int threshold)
{
    FBitmap* source = fromMask ? mask : this;
    if (!source || !source->isPlane())
        return nullptr;
    const uint16_t level = static_cast<uint16_t>(std::clamp(threshold, 0, 0xFFFF));
    FBitmapPtr result(new FBitmap1Bit(width, height, 1));
    // Each tile's bits are made once, for itself and for the rings of the
    // tiles beside it, and kept while the next row can still ask for them.
    std::map<std::pair<int, int>, PixBlk1> bits;
    auto bitsAt = [&](int x, int y) -> const PixBlk1& {
        // With y first in the key the map is sorted by tile rows, so finished rows can be erased
        // as one range.
        const auto key = std::make_pair(y, x);
        auto it = bits.find(key);
        if (it == bits.end())
            it = bits.emplace(key, outlineBits(*source, Point(x, y), false, level)).first;
        return it->second;
    };
    for (int y = 0; y < height; y += 64) {
        // Keeps the row above, which the rings of this row still need. At y = 128 tiles with y
        // below 64 go; INT_MIN also keeps the tile at x = -64 of the kept row.
        bits.erase(bits.begin(), bits.lower_bound(std::make_pair(y - 64, INT_MIN)));
        for (int x = 0; x < width; x += 64) {
            const Point origin(x, y);
            const PixBlk1& b = bitsAt(x, y);
            if (!b.data && b.value == 0)
                continue;
            PixBlk1 ring(0);
            ringOf(ring, b, [&](int k) -> const PixBlk1& { return bitsAt(x + kRingSides[k].x, y + kRingSides[k].y); });
            if (!ring.data && ring.value == 0)
                continue;
            PixBlk16 block;
            block.fromPixBlk1(ring);
            result->storeBlock(block, origin, false);
        }
    }
    return result.release();
}

// Mask, secondary, outline and channels are counted with their whole subtrees in either case;
// withChildren decides only about this node's own children.
int FBitmap::memoryUsage(bool withChildren)
{
    int total = 736 + arrayUsage(overlays) + arrayUsage(caches) + stringUsage(name) + stringUsage(attributes.name) +
                stringUsage(attributes.name2) + 16;
    for (int i = 0; i < channels.overflow.count(); ++i)
        total += 48 + stringUsage(channels.overflow[i].name) + stringUsage(channels.overflow[i].name2);
    for (FBitmap* n : {mask, secondary, outline})
        if (n)
            total += n->memoryUsage(true);
    for (int i = 0; i < channelCount(); ++i)
        if (FBitmap* c = channel(i))
            total += c->memoryUsage(true);
    if (withChildren)
        for (int i = 0; i < count(); ++i)
            if ((*this)[i])
                total += (*this)[i]->memoryUsage(true);
    return total + memorySize();
}

} // namespace QV
