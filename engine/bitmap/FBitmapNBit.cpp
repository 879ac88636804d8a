#include "engine/bitmap/FBitmapNBit.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileRecord.h"

namespace QV {

namespace {

constexpr int kTiles = 16;
constexpr uint32_t kEndMarker = 99999999;
constexpr uint32_t kExtensionMarker = 99999998;

// How each depth stores a 16-bit value.
template <class Tile>
struct Depth;

template <>
struct Depth<PixBlk16> {
    using Sample = uint16_t;
    static constexpr int kBlockBytes = 8192;
    static uint16_t norm(uint16_t v) { return v; }
    static Sample store(uint16_t v) { return v; }
    static uint16_t read(Sample s) { return s; }
    static Sample* data(const PixBlk16& t) { return t.data(); }
};

template <>
struct Depth<PixBlk8> {
    using Sample = uint8_t;
    static constexpr int kBlockBytes = 4096;
    static uint16_t norm(uint16_t v) { return static_cast<uint16_t>((v >> 8) * 257u); }
    static Sample store(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
    static uint16_t read(Sample s) { return static_cast<uint16_t>(s * 257u); }
    static Sample* data(const PixBlk8& t) { return t.data(); }
};

template <class Tile>
uint16_t sampleOf(const Tile& t, int pos)
{
    return t.hasBlock() ? Depth<Tile>::read(Depth<Tile>::data(t)[pos]) : t.fill;
}

// A tile whose samples may be written: its own block, filled with its
// value when it had none.
template <class Tile>
typename Depth<Tile>::Sample* writable(Tile& t)
{
    return t.writableDataExpanded();
}

template <class Tile>
void becomeUniform(Tile& t, uint16_t v)
{
    t.freeData();
    t.fill = v;
    t.changed = 0;
}

void dropPacked(TileGroup& g, int i)
{
    if (!g.packed)
        return;
    memFree(g.packed[i].bytes);
    g.packed[i].bytes = nullptr;
    g.packed[i].size = 0;
}

void setChanged(TileGroup& g) { g.flags = static_cast<uint8_t>(g.flags | TileGroup::FlagChanged); }

uint16_t firstValue(const ChannelValues& values) { return values.count() > 0 ? *values.at(0) : 0; }

// A 16-bit block view of a tile, for the tile-aligned reads.
void toBlock(const PixBlk16& t, PixBlk16& out) { out = t; }
void toBlock(const PixBlk8& t, PixBlk16& out) { out.fromPixBlk8(t); }
// A tile from a 16-bit block, for the tile-aligned writes.
void fromBlock(const PixBlk16& b, PixBlk16& t) { t = b; }
void fromBlock(const PixBlk16& b, PixBlk8& t) { t.fromPixBlk16(b); }

void swapTiles(PixBlk16& a, PixBlk16& b) { PixBlk16::swap(a, b); }
void swapTiles(PixBlk8& a, PixBlk8& b) { PixBlk8::swap(a, b); }

uint8_t* copyBytes(const PackedTile& p)
{
    auto* bytes = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(p.size > 0 ? p.size : 1)));
    if (p.size > 0)
        std::memcpy(bytes, p.bytes, static_cast<size_t>(p.size));
    return bytes;
}

} // namespace

// ------------------------------------------------------------- lifecycle

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::FBitmapNBit(int w, int h, uint8_t flag) : FBitmap(w, h, flag)
{
    // Group counts always follow from the size, never from outside.
    assert(w >= 0 && h >= 0);
    if (w < 0 || h < 0)
        throwError(ErrStream);
    groupsPerRow = (w + 255) / 256;
    groupRows = (h + 255) / 256;
    const int n = groupsPerRow * groupRows;
    if (n > 0)
        groups = new Group[static_cast<size_t>(n)];
}

template <class Tile, int Bits>
FBitmapNBit<Tile, Bits>::~FBitmapNBit()
{
    destroyChildren();
    delete[] groups;
    groups = nullptr;
}

FBitmap8Bit::~FBitmap8Bit() { destroyChildren(); }
FBitmap16Bit::~FBitmap16Bit() { destroyChildren(); }

template <class Tile, int Bits>
FBitmap* FBitmapNBit<Tile, Bits>::createEmpty(int w, int h, uint8_t flag)
{
    return new FBitmapNBit(w, h, flag);
}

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

// --------------------------------------------------------------- helpers

template <class Tile, int Bits>
typename FBitmapNBit<Tile, Bits>::Group* FBitmapNBit<Tile, Bits>::groupOfTile(int tx, int ty, int& index)
{
    if (tx < 0 || ty < 0 || tx / 4 >= groupsPerRow || ty / 4 >= groupRows)
        return nullptr;
    index = (tx % 4) + 4 * (ty % 4);
    return &groupAt(tx / 4, ty / 4);
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::groupRange(const Point& o, int& c0, int& c1, int& r0, int& r1) const
{
    if (o.x + 63 < 0 || o.x >= width || o.y + 63 < 0 || o.y >= height)
        return false;
    c0 = std::max(o.x / 256, 0);
    c1 = std::min(std::max((o.x + 63) / 256, 0), groupsPerRow - 1);
    r0 = std::max(o.y / 256, 0);
    r1 = std::min(std::max((o.y + 63) / 256, 0), groupRows - 1);
    return c0 <= c1 && r0 <= r1;
}

// ------------------------------------------------------- whole store

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fill(const ChannelValues& values, bool notifyIt)
{
    const uint16_t v = Depth<Tile>::norm(firstValue(values));
    if (notifyIt) {
        const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                int i = 0;
                Group* g = groupOfTile(tx, ty, i);
                if (!g)
                    continue;
                bool single = true;
                uint16_t current = 0;
                if (g->isUniform()) {
                    current = g->value();
                } else {
                    g->touch();
                    const Tile& t = g->tiles[i];
                    single = !t.hasBlock() && !g->isPacked(i);
                    current = t.fill;
                }
                if (!single || current != v) {
                    Rect r;
                    r.set(tx * 64, ty * 64, tx * 64 + 63, ty * 64 + 63, false);
                    touchRect(r);
                    invalidateRect(r, true);
                }
            }
    }
    for (int i = 0; i < groupCount(); ++i)
        groups[i].makeUniform(v);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::invert(bool notifyIt)
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        if (g.isUniform()) {
            g.word ^= 0xFFFF0u;
            continue;
        }
        g.touch();
        for (int i = 0; i < kTiles; ++i) {
            g.decompressTile(i);
            Tile& t = g.tiles[i];
            t.fill = static_cast<uint16_t>(0xFFFF - t.fill);
            if (t.hasBlock()) {
                auto* d = t.writableData();
                for (int s = 0; s < kBlockSamples; ++s)
                    d[s] = static_cast<typename Depth<Tile>::Sample>(~d[s]);
            }
        }
    }
    if (notifyIt)
        invalidateAll(true);
}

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
    if (mask && other->mask)
        mask->swapContent(other->mask, notifyIt);
    if (notifyIt) {
        invalidateContent(Point(0, 0), true);
        other->invalidateContent(Point(0, 0), true);
    }
    std::swap(groups, other->groups);
    std::swap(groupsPerRow, other->groupsPerRow);
    std::swap(groupRows, other->groupRows);
    const Point myOffset = offset, otherOffset = other->offset;
    const int myW = width, myH = height, otherW = other->width, otherH = other->height;
    setOffset(otherOffset);
    setSize(otherW, otherH);
    other->setOffset(myOffset);
    other->setSize(myW, myH);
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
    compact();
    visitCompact(secondary);
    visitCompact(mask);
    for (int i = 0; i < channelCount(); ++i)
        visitCompact(channel(i));
    for (int i = 0; i < count(); ++i)
        visitCompact((*this)[i]);
    // Without groups there is nothing but the value 0.
    uint16_t v = 0;
    if (groupCount() > 0) {
        v = groups[0].value();
        for (int i = 0; i < groupCount(); ++i)
            if (!groups[i].isUniform() || groups[i].value() != v)
                return false;
    }
    out.clear();
    out.add(v);
    return true;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyTilesFrom(FBitmapNBit& source)
{
    const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int i = 0, si = 0;
            Group* g = groupOfTile(tx, ty, i);
            Group* s = source.groupOfTile(tx, ty, si);
            if (!g)
                continue;
            Tile got(0);
            // Tiles the source does not have become uniform 0.
            if (s)
                s->getTile(tx % 4, ty % 4, got);
            if (g->isUniform() && got.isUniform() && got.fill == g->value())
                continue;
            g->touch();
            g->expand();
            dropPacked(*g, i);
            g->tiles[i] = got;
            setChanged(*g);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyContent(FBitmap* source)
{
    if (!source || source->type() != type())
        return;
    auto* s = dynamic_cast<FBitmapNBit*>(source);
    if (!s)
        return;
    copyTilesFrom(*s);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::compact()
{
    for (int gr = 0; gr < groupRows; ++gr)
        for (int gc = 0; gc < groupsPerRow; ++gc) {
            Group& g = groupAt(gc, gr);
            const int w = std::min(256, width - 256 * gc);
            const int h = std::min(256, height - 256 * gr);
            if (g.tiles && g.isChanged()) {
                auto inside = [w, h](int i) { return (i % 4) * 64 < w && (i / 4) * 64 < h; };
                for (int i = 0; i < kTiles; ++i) {
                    if (!inside(i))
                        continue;   // wholly in the margin
                    const int x0 = (i % 4) * 64, y0 = (i / 4) * 64;
                    Tile& t = g.tiles[i];
                    if (x0 + 64 <= w && y0 + 64 <= h)
                        t.compact();
                    else
                        t.compactRect(w - x0, h - y0);
                }
                const uint16_t v = g.tiles[0].fill;
                bool collapse = true;
                for (int i = 0; i < kTiles && collapse; ++i)
                    if (inside(i) && (g.tiles[i].hasBlock() || g.isPacked(i) || g.tiles[i].fill != v))
                        collapse = false;
                if (collapse)
                    g.makeUniform(v);
            }
            g.flags = static_cast<uint8_t>(g.flags & ~TileGroup::FlagChanged);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::pack()
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        if (g.isUniform())
            continue;
        for (int i = 0; i < kTiles; ++i)
            g.packTile(i);
    }
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::memorySize()
{
    // Constants of the stored figures, the same on every build.
    int total = 12;
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        total += 20;
        if (g.tiles)
            for (int i = 0; i < kTiles; ++i)
                total += 20 + (g.tiles[i].hasBlock() ? Depth<Tile>::kBlockBytes : 0);
        if (g.packed) {
            total += 128;
            for (int i = 0; i < kTiles; ++i)
                total += g.packed[i].size;
        }
    }
    return total;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeData(ARCBase& ar, Progress* progress)
{
    const bool legacy = ar.mode <= 0;
    const int n = groupCount();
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
    if (ar.mode == 1) {
        writeU32(ar, kExtensionMarker);
        writeU32(ar, 0);
    } else {
        writeU32(ar, kEndMarker);
    }
    if (progress)
        progress->close();
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::prepareCompose()
{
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
    Group* g = groupOfTile(p.x >= 0 ? p.x / 64 : -1, p.y >= 0 ? p.y / 64 : -1, i);
    if (!g)
        return 0;   // outside the groups
    if (g->isUniform())
        return g->value();
    g->touch();
    g->decompressTile(i);
    return sampleOf(g->tiles[i], (p.y % 64) * 64 + (p.x % 64));
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::valuesAt(const Point& p, ChannelValues& out)
{
    out.clear();
    out.add(valueAt(p));
}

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
    int i = 0;
    Group* g = groupOfTile(p.x >= 0 ? p.x / 64 : -1, p.y >= 0 ? p.y / 64 : -1, i);
    if (!g)
        return;
    if (g->isUniform()) {
        if (value == g->value())
            return;
        g->expand();
    }
    g->touch();
    g->decompressTile(i);
    Tile& t = g->tiles[i];
    if (!t.hasBlock()) {
        if (t.fill == Depth<Tile>::norm(value)) {
            setChanged(*g);
            return;
        }
        t.expand();
    }
    auto* d = t.writableData();
    d[(p.y % 64) * 64 + (p.x % 64)] = Depth<Tile>::store(value);
    t.changed = 1;
    setChanged(*g);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::setValuesAt(const Point& p, const ChannelValues& values, bool ignored)
{
    if (values.count() > 0)
        setValueAt(p, *values.at(0), ignored);
}

// ------------------------------------------------------------ blocks

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getBlock(PixBlk16& out, const Point& o)
{
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return;
    Group& first = groupAt(c0, r0);
    if (first.isUniform() && o.x >= 0 && o.x + 63 < width && o.y >= 0 && o.y + 63 < height) {
        bool same = true;
        for (int r = r0; r <= r1 && same; ++r)
            for (int c = c0; c <= c1 && same; ++c)
                same = groupAt(c, r).isUniform() && groupAt(c, r).value() == first.value();
        if (same) {
            becomeUniform(out, first.value());
            return;
        }
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            Group& g = groupAt(c, r);
            const int gx = o.x - 256 * c, gy = o.y - 256 * r;
            if (gx <= -64 || gx >= 256 || gy <= -64 || gy >= 256)
                continue;
            // The part of the area inside this group, in group coordinates.
            const int x0 = std::max(gx, 0), x1 = std::min(gx + 63, 255);
            const int y0 = std::max(gy, 0), y1 = std::min(gy + 63, 255);
            if (g.isUniform()) {
                const uint16_t v = g.value();
                if (out.isUniform() && out.fill == v)
                    continue;
                if (gx >= 0 && gx + 63 < 256 && gy >= 0 && gy + 63 < 256) {
                    becomeUniform(out, v);
                    continue;
                }
                uint16_t* d = out.writableDataExpanded();
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        d[(y - gy) * 64 + (x - gx)] = v;
                out.changed = 1;
                continue;
            }
            g.touch();
            if (gx % 64 == 0 && gy % 64 == 0 && gx >= 0 && gy >= 0) {
                const int i = gx / 64 + 4 * (gy / 64);
                if (g.isPacked(i)) {
                    // Decoded aside: the group keeps the tile packed.
                    Tile scratch;
                    MemArc in(g.packed[i].bytes, g.packed[i].size);
                    readTile(in, scratch);
                    toBlock(scratch, out);
                } else {
                    toBlock(g.tiles[i], out);
                }
                continue;
            }
            for (int ty = y0 / 64; ty <= y1 / 64; ++ty)
                for (int tx = x0 / 64; tx <= x1 / 64; ++tx) {
                    const int i = tx + 4 * ty;
                    g.decompressTile(i);
                    const Tile& t = g.tiles[i];
                    const int ax = std::max(x0, tx * 64), bx = std::min(x1, tx * 64 + 63);
                    const int ay = std::max(y0, ty * 64), by = std::min(y1, ty * 64 + 63);
                    if (t.isUniform() && out.isUniform() && out.fill == t.fill)
                        continue;
                    uint16_t* d = out.writableDataExpanded();
                    for (int y = ay; y <= by; ++y)
                        for (int x = ax; x <= bx; ++x)
                            d[(y - gy) * 64 + (x - gx)] = sampleOf(t, (y % 64) * 64 + (x % 64));
                    out.changed = 1;
                }
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::getBlocks(PixBlkList& out, const Point& origin)
{
    out.empty();
    out.add(PixBlk16::zeroBlock());
    getBlock(out.at(0), origin);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::storeBlock(const PixBlk16& block, const Point& o, bool)
{
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return;
    const PixBlk16 src(block);   // keeps the samples while tiles share them
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            Group& g = groupAt(c, r);
            const int gx = o.x - 256 * c, gy = o.y - 256 * r;
            if (gx <= -64 || gx >= 256 || gy <= -64 || gy >= 256)
                continue;
            if (g.isUniform() && src.isUniform() && src.fill == g.value())
                continue;
            g.expand();
            g.touch();
            if (gx % 64 == 0 && gy % 64 == 0 && gx >= 0 && gy >= 0) {
                const int i = gx / 64 + 4 * (gy / 64);
                dropPacked(g, i);
                fromBlock(src, g.tiles[i]);
                setChanged(g);
                continue;
            }
            const int x0 = std::max(gx, 0), x1 = std::min(gx + 63, 255);
            const int y0 = std::max(gy, 0), y1 = std::min(gy + 63, 255);
            for (int ty = y0 / 64; ty <= y1 / 64; ++ty)
                for (int tx = x0 / 64; tx <= x1 / 64; ++tx) {
                    const int i = tx + 4 * ty;
                    g.decompressTile(i);
                    Tile& t = g.tiles[i];
                    if (t.isUniform() && src.isUniform() && Depth<Tile>::norm(src.fill) == t.fill)
                        continue;
                    const int ax = std::max(x0, tx * 64), bx = std::min(x1, tx * 64 + 63);
                    const int ay = std::max(y0, ty * 64), by = std::min(y1, ty * 64 + 63);
                    auto* d = writable(t);
                    const uint16_t* s = src.data();
                    for (int y = ay; y <= by; ++y)
                        for (int x = ax; x <= bx; ++x) {
                            const uint16_t v = s ? s[(y - gy) * 64 + (x - gx)] : src.fill;
                            d[(y % 64) * 64 + (x % 64)] = Depth<Tile>::store(v);
                        }
                    t.changed = 1;
                    if constexpr (Bits == 8)
                        t.compact();
                }
            setChanged(g);
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::putBlocks(const PixBlkList& list, const Point& origin, bool notifyIt)
{
    if (list.length() > 0)
        storeBlock(list.at(0), origin, notifyIt);
}

// ------------------------------------------------------- rectangles

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRect(const Point& src, const Point& dst, int w, int h, MaskBuffer& buffer)
{
    if (w <= 0 || h <= 0)
        return;
    const int gc0 = src.x / 256, gc1 = (src.x + w - 1) / 256;
    const int gr0 = src.y / 256, gr1 = (src.y + h - 1) / 256;
    for (int gr = gr0; gr <= gr1; ++gr)
        for (int gc = gc0; gc <= gc1; ++gc) {
            if (gc < 0 || gr < 0 || gc >= groupsPerRow || gr >= groupRows)
                continue;
            Group& g = groupAt(gc, gr);
            const int ax = std::max(src.x, gc * 256), bx = std::min(src.x + w - 1, gc * 256 + 255);
            const int ay = std::max(src.y, gr * 256), by = std::min(src.y + h - 1, gr * 256 + 255);
            if (g.isUniform()) {
                const uint16_t v = g.value();
                if (!buffer.data && buffer.value == v)
                    continue;
                buffer.expand();
                for (int y = ay; y <= by; ++y)
                    for (int x = ax; x <= bx; ++x)
                        buffer.data[static_cast<int64_t>(y - src.y + dst.y) * buffer.width + (x - src.x + dst.x)] = v;
                continue;
            }
            g.touch();
            for (int ty = ay / 64; ty <= by / 64; ++ty)
                for (int tx = ax / 64; tx <= bx / 64; ++tx) {
                    const int i = (tx % 4) + 4 * (ty % 4);
                    g.decompressTile(i);
                    const Tile& t = g.tiles[i];
                    if (t.isUniform() && !buffer.data && buffer.value == t.fill)
                        continue;
                    buffer.expand();
                    const int x0 = std::max(ax, tx * 64), x1 = std::min(bx, tx * 64 + 63);
                    const int y0 = std::max(ay, ty * 64), y1 = std::min(by, ty * 64 + 63);
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x)
                            buffer.data[static_cast<int64_t>(y - src.y + dst.y) * buffer.width + (x - src.x + dst.x)] =
                                sampleOf(t, (y % 64) * 64 + (x % 64));
                }
        }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRect(const Point& src, const Point& dst, int w, int h,
                                        const MaskBuffer& buffer, bool)
{
    if (w <= 0 || h <= 0)
        return;
    const int gc0 = dst.x / 256, gc1 = (dst.x + w - 1) / 256;
    const int gr0 = dst.y / 256, gr1 = (dst.y + h - 1) / 256;
    for (int gr = gr0; gr <= gr1; ++gr)
        for (int gc = gc0; gc <= gc1; ++gc) {
            if (gc < 0 || gr < 0 || gc >= groupsPerRow || gr >= groupRows)
                continue;
            Group& g = groupAt(gc, gr);
            if (g.isUniform()) {
                if (!buffer.data && buffer.value == g.value())
                    continue;
                g.expand();
            }
            g.touch();
            const int ax = std::max(dst.x, gc * 256), bx = std::min(dst.x + w - 1, gc * 256 + 255);
            const int ay = std::max(dst.y, gr * 256), by = std::min(dst.y + h - 1, gr * 256 + 255);
            for (int ty = ay / 64; ty <= by / 64; ++ty)
                for (int tx = ax / 64; tx <= bx / 64; ++tx) {
                    const int i = (tx % 4) + 4 * (ty % 4);
                    g.decompressTile(i);
                    Tile& t = g.tiles[i];
                    if (t.isUniform() && !buffer.data && Depth<Tile>::norm(buffer.value) == t.fill)
                        continue;
                    auto* d = writable(t);
                    const int x0 = std::max(ax, tx * 64), x1 = std::min(bx, tx * 64 + 63);
                    const int y0 = std::max(ay, ty * 64), y1 = std::min(by, ty * 64 + 63);
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x)
                            d[(y % 64) * 64 + (x % 64)] =
                                Depth<Tile>::store(buffer.at(x - dst.x + src.x, y - dst.y + src.y));
                    t.changed = 1;
                }
        }
}

// ------------------------------------------------------------ tiles

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* sourceNode)
{
    auto* source = dynamic_cast<FBitmapNBit*>(sourceNode);
    if (!source)
        return;
    int i = 0, si = 0;
    Group* d = groupOfTile(tileX, tileY, i);
    Group* s = source->groupOfTile(srcTileX, srcTileY, si);
    if (!d || !s)
        return;
    if (d->isUniform() && s->isUniform() && d->value() == s->value())
        return;
    d->touch();
    d->expand();
    dropPacked(*d, i);
    Tile& t = d->tiles[i];
    if (s->isUniform()) {
        becomeUniform(t, Depth<Tile>::norm(s->value()));
        return;
    }
    if (s->packed)
        d->ensurePacked();
    if (s->isPacked(si)) {
        becomeUniform(t, 0);
        d->packed[i].bytes = copyBytes(s->packed[si]);
        d->packed[i].size = s->packed[si].size;
        return;
    }
    t = s->tiles[si];
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::swapTile(int tileX, int tileY, FBitmap* otherNode)
{
    auto* other = dynamic_cast<FBitmapNBit*>(otherNode);
    if (!other)
        return;
    int i = 0, oi = 0;
    Group* p = groupOfTile(tileX, tileY, i);
    Group* q = other->groupOfTile(tileX, tileY, oi);
    if (!p || !q)
        return;
    if (p->isUniform() && q->isUniform() && p->value() == q->value())
        return;
    p->touch();
    p->expand();
    q->expand();
    Tile& a = p->tiles[i];
    Tile& b = q->tiles[oi];
    if (p->packed || q->packed) {
        p->ensurePacked();
        q->ensurePacked();
    }
    const bool ap = p->isPacked(i), bp = q->isPacked(oi);
    if (ap && bp) {
        std::swap(p->packed[i], q->packed[oi]);
    } else if (bp) {
        p->packed[i].bytes = copyBytes(q->packed[oi]);
        p->packed[i].size = q->packed[oi].size;
        dropPacked(*q, oi);
        b = a;
        becomeUniform(a, 0);
    } else if (ap) {
        q->packed[oi].bytes = copyBytes(p->packed[i]);
        q->packed[oi].size = p->packed[i].size;
        dropPacked(*p, i);
        a = b;
        becomeUniform(b, 0);
    } else {
        swapTiles(a, b);
    }
}

// ------------------------------------------------------------- runs

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::writeRun(const Point& p, int n, const uint16_t* samples, bool)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;   // exclusive
    while (x < end) {
        const int gc = x / 256;
        const int groupEnd = std::min(end, (gc + 1) * 256);
        if (x < 0 || gc >= groupsPerRow)
            return;
        Group& g = groupAt(gc, gr);
        g.expand();
        g.touch();
        while (x < groupEnd) {
            const int tx = (x % 256) / 64;
            const int tileEnd = std::min(groupEnd, gc * 256 + (tx + 1) * 64);
            const int i = tx + 4 * ty;
            g.decompressTile(i);
            Tile& t = g.tiles[i];
            auto* d = writable(t);
            for (int k = x; k < tileEnd; ++k)
                d[row * 64 + (k % 64)] = Depth<Tile>::store(samples[k - p.x]);
            t.changed = 1;
            t.compact();
            t.changed = 0;
            x = tileEnd;
        }
        setChanged(g);
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::fillRun(const Point& p, int n, const ChannelValues& values, bool)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const uint16_t v = firstValue(values);
    const uint16_t stored = Depth<Tile>::norm(v);
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;
    while (x < end) {
        const int gc = x / 256;
        const int groupEnd = std::min(end, (gc + 1) * 256);
        if (x < 0 || gc >= groupsPerRow)
            return;
        Group& g = groupAt(gc, gr);
        if (g.isUniform() && g.value() == v) {
            x = groupEnd;
            continue;
        }
        g.expand();
        g.touch();
        while (x < groupEnd) {
            const int tx = (x % 256) / 64;
            const int tileEnd = std::min(groupEnd, gc * 256 + (tx + 1) * 64);
            const int i = tx + 4 * ty;
            g.decompressTile(i);
            Tile& t = g.tiles[i];
            if (!(t.isUniform() && t.fill == stored)) {
                auto* d = writable(t);
                for (int k = x; k < tileEnd; ++k)
                    d[row * 64 + (k % 64)] = Depth<Tile>::store(v);
                t.changed = 1;
                t.compact();
            }
            x = tileEnd;
        }
        setChanged(g);
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readRun(const Point& p, int n, uint16_t* samples)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;
    while (x < end) {
        const int gc = x / 256;
        const int groupEnd = std::min(end, (gc + 1) * 256);
        if (x < 0 || gc >= groupsPerRow)
            return;
        Group& g = groupAt(gc, gr);
        if (g.isUniform()) {
            for (int k = x; k < groupEnd; ++k)
                samples[k - p.x] = g.value();
            x = groupEnd;
            continue;
        }
        g.touch();
        while (x < groupEnd) {
            const int tx = (x % 256) / 64;
            const int tileEnd = std::min(groupEnd, gc * 256 + (tx + 1) * 64);
            const int i = tx + 4 * ty;
            g.decompressTile(i);
            const Tile& t = g.tiles[i];
            for (int k = x; k < tileEnd; ++k)
                samples[k - p.x] = sampleOf(t, row * 64 + (k % 64));
            x = tileEnd;
        }
    }
}

// --------------------------------------------------------- classify

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::classifyGroup(Group& g, int gx, int gy)
{
    uint16_t v;
    if (g.isUniform()) {
        v = g.value();
    } else {
        g.touch();
        const int tx = gx > 0 ? gx / 64 : 0, ty = gy > 0 ? gy / 64 : 0;
        auto plain = [&g](int x, int y, uint16_t* value) {
            const int i = x + 4 * y;
            if (g.tiles[i].hasBlock() || g.isPacked(i))
                return false;
            *value = g.tiles[i].fill;
            return true;
        };
        if (!plain(tx, ty, &v))
            return -1;
        uint16_t other;
        // Off the tile grid, the neighbours count whenever the corner is
        // off the group's edge, also where the window does not reach them.
        if (gx % 64 != 0 || gy % 64 != 0) {
            if (gx != 0 && tx < 3 && (!plain(tx + 1, ty, &other) || other != v))
                return -1;
            if (gy != 0 && ty < 3) {
                if (!plain(tx, ty + 1, &other) || other != v)
                    return -1;
                if (tx < 3 && (!plain(tx + 1, ty + 1, &other) || other != v))
                    return -1;
            }
        }
    }
    if (v == 0)
        return 1;
    if (v == 0xFFFF)
        return blendMode == 1 ? 2 : -1;
    return -1;
}

template <class Tile, int Bits>
int FBitmapNBit<Tile, Bits>::classifyBlock(const Point& o)
{
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return 1;
    const int gx = o.x - 256 * c0, gy = o.y - 256 * r0;
    const int first = classifyGroup(groupAt(c0, r0), gx, gy);
    if (c1 > c0 && classifyGroup(groupAt(c1, r0), gx - 256, gy) != first)
        return -1;
    if (r1 > r0 && classifyGroup(groupAt(c0, r1), gx, gy - 256) != first)
        return -1;
    if (c1 > c0 && r1 > r0 && classifyGroup(groupAt(c1, r1), gx - 256, gy - 256) != first)
        return -1;
    return first;
}

namespace {

constexpr int32_t maxRecord(const PixBlk16*) { return kCodecMaxTile16; }
constexpr int32_t maxRecord(const PixBlk8*) { return kCodecMaxTile8; }

// Legacy quarters hold 8-bit samples at both depths.
void fromEight(const PixBlk8& e, PixBlk8& t) { t = e; }
void fromEight(const PixBlk8& e, PixBlk16& t) { t.fromPixBlk8(e); }

// Frees the quarters read so far when a record fails.
template <class Sample>
struct Quarters {
    Sample* q[16][4] = {};
    uint16_t fill[16][4] = {};
    ~Quarters()
    {
        for (auto& tile : q)
            for (Sample* p : tile)
                memFree(p);
    }
};

} // namespace

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readData(ARCBase& ar, Progress* progress)
{
    const int32_t perRow = readI32(ar);
    const int32_t rows = readI32(ar);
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
        // The depth code must be this plane's: 8 for 8 bits, 0 for 16 (a
        // legacy stream holds 8-bit records for either).
        const int code = readU8(ar) & 0x0F;
        if (code != (Bits == 8 ? 8 : 0) && !(Bits == 16 && ar.mode <= 0 && code == 8))
            throwError(ErrStream);
        const uint8_t changedFlag = (form & 1) ? TileGroup::FlagChanged : 0;
        g.makeUniform(Depth<Tile>::norm(value));
        const uint32_t present = readU32(ar);
        if (present > 1)
            throwError(ErrStream);
        if (present != 0) {
            g.expand();
            if (form & 2) {
                for (int i = 0; i < kTiles; ++i) {
                    const uint32_t size = readU32(ar);
                    if (size == 0 || size > static_cast<uint32_t>(maxRecord(static_cast<Tile*>(nullptr))))
                        throwError(ErrStream);
                    auto* bytes = static_cast<uint8_t*>(memAlloc(size));
                    try {
                        // A short stream raises its own error.
                        ar.read(bytes, static_cast<int32_t>(size));
                        // Decoded once to refuse a bad record now; a tile
                        // with samples is kept packed until it is used.
                        Tile decoded;
                        MemArc in(bytes, static_cast<int32_t>(size));
                        readTile(in, decoded);
                        if (in.position != static_cast<int32_t>(size))
                            throwError(ErrStream);
                        if (decoded.isUniform()) {
                            g.tiles[i] = decoded;
                            memFree(bytes);
                        } else {
                            g.ensurePacked();
                            becomeUniform(g.tiles[i], 0);
                            g.packed[i].bytes = bytes;
                            g.packed[i].size = static_cast<int32_t>(size);
                        }
                    } catch (...) {
                        if (!g.packed || g.packed[i].bytes != bytes)
                            memFree(bytes);
                        throw;
                    }
                }
            } else {
                Quarters<uint8_t> quarters;
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c) {
                        const int t = c / 2 + 4 * (r / 2), q = c % 2 + 2 * (r % 2);
                        quarters.q[t][q] = readQuarter8(ar, &quarters.fill[t][q]);
                    }
                for (int t = 0; t < kTiles; ++t) {
                    const uint16_t* f = quarters.fill[t];
                    const uint8_t* const* q = quarters.q[t];
                    if (!q[0] && !q[1] && !q[2] && !q[3] && f[0] == f[1] && f[0] == f[2] && f[0] == f[3]) {
                        becomeUniform(g.tiles[t], static_cast<uint16_t>((f[0] >> 8) * 257u));
                        continue;
                    }
                    PixBlk8 eight;
                    fromQuarters8(eight, q, f);
                    eight.compact();
                    fromEight(eight, g.tiles[t]);
                    g.tiles[t].changed = 1;
                    g.tiles[t].compact();
                }
            }
        }
        g.flags = static_cast<uint8_t>((g.flags & ~TileGroup::FlagChanged) | changedFlag);
    }
    skipNodeExtension(ar);
    if (progress)
        progress->close();
}

template class FBitmapNBit<PixBlk8, 8>;
template class FBitmapNBit<PixBlk16, 16>;

// --------------------------------------------------------- node data

void skipNodeExtension(ARCBase& ar)
{
    const uint32_t marker = readU32(ar);
    if (marker == kEndMarker)
        return;
    if (marker != kExtensionMarker)
        throwError(ErrStream);
    skipCountedBlock(ar);
}

void skipCountedBlock(ARCBase& ar)
{
    const uint32_t length = readU32(ar);
    if (length > 0x7FFFFFFFu)
        throwError(ErrStream);
    if (auto* mem = dynamic_cast<MemArc*>(&ar); mem && length > static_cast<uint32_t>(mem->length - mem->position))
        throwError(ErrStream);
    ar.skip(static_cast<int32_t>(length));
}

} // namespace QV
