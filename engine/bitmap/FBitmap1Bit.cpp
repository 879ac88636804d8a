#include "engine/bitmap/FBitmap1Bit.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

constexpr int kTiles = 16;
constexpr uint32_t kEndMarker = 99999999;
constexpr uint32_t kExtensionMarker = 99999998;

uint16_t toBit(uint16_t v) { return (v & 0x8000) ? 0xFFFF : 0; }

uint16_t bitAt(const PixBlk1& t, int x, int y)
{
    if (!t.data)
        return t.value;
    return (t.data[y * 8 + x / 8] & (0x80 >> (x % 8))) ? 0xFFFF : 0;
}

void putBit(PixBlk1& t, int x, int y, bool on)
{
    uint8_t& b = t.data[y * 8 + x / 8];
    const auto m = static_cast<uint8_t>(0x80 >> (x % 8));
    b = static_cast<uint8_t>(on ? (b | m) : (b & ~m));
}

void setChanged(TileGroup& g) { g.flags = static_cast<uint8_t>(g.flags | TileGroup::FlagChanged); }

void becomeUniform(PixBlk16& b, uint16_t v)
{
    b.freeData();
    b.fill = v;
    b.changed = 0;
}

} // namespace

// Sets or clears bits x0 to x1 (either order) of an 8-byte row.
void setBitRun(uint8_t* row, int x0, int x1);
void clearBitRun(uint8_t* row, int x0, int x1);
bool testBit(const uint8_t* row, int x);

namespace {

void bitRun(uint8_t* row, int x0, int x1, bool on)
{
    if (x1 < x0)
        std::swap(x0, x1);
    const int first = x0 / 8, last = x1 / 8;
    const auto start = static_cast<uint8_t>(0xFF >> (x0 % 8));
    const auto end = static_cast<uint8_t>(0xFF << (7 - x1 % 8));
    auto apply = [on](uint8_t& b, uint8_t m) { b = static_cast<uint8_t>(on ? (b | m) : (b & ~m)); };
    if (first == last) {
        apply(row[first], start & end);
        return;
    }
    apply(row[first], start);
    for (int i = first + 1; i < last; ++i)
        row[i] = on ? 0xFF : 0x00;
    apply(row[last], end);
}

} // namespace

void setBitRun(uint8_t* row, int x0, int x1) { bitRun(row, x0, x1, true); }
void clearBitRun(uint8_t* row, int x0, int x1) { bitRun(row, x0, x1, false); }
bool testBit(const uint8_t* row, int x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; }

// ------------------------------------------------------------- lifecycle

FBitmapNBit1::FBitmapNBit(int w, int h, uint8_t flag) : FBitmap(w, h, flag)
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

FBitmapNBit1::~FBitmapNBit()
{
    destroyChildren();
    delete[] groups;
    groups = nullptr;
}

FBitmap1Bit::~FBitmap1Bit() { destroyChildren(); }

FBitmap* FBitmapNBit1::createEmpty(int w, int h, uint8_t flag) { return new FBitmapNBit1(w, h, flag); }

FBitmap* FBitmapNBit1::duplicate()
{
    auto* copy = new FBitmapNBit1(width, height, creationFlag);
    try {
        copy->copyTilesFrom(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

FBitmapNBit1::Group* FBitmapNBit1::groupOfTile(int tx, int ty, int& index)
{
    if (tx < 0 || ty < 0 || tx / 4 >= groupsPerRow || ty / 4 >= groupRows)
        return nullptr;
    index = (tx % 4) + 4 * (ty % 4);
    return &groupAt(tx / 4, ty / 4);
}

FBitmapNBit1::Group* FBitmapNBit1::groupOfPixel(const Point& p, int& index)
{
    if (p.x < 0 || p.y < 0)
        return nullptr;
    return groupOfTile(p.x / 64, p.y / 64, index);
}

bool FBitmapNBit1::groupRange(const Point& o, int& c0, int& c1, int& r0, int& r1) const
{
    if (o.x + 63 < 0 || o.x >= width || o.y + 63 < 0 || o.y >= height)
        return false;
    c0 = std::max(o.x / 256, 0);
    c1 = std::min(std::max((o.x + 63) / 256, 0), groupsPerRow - 1);
    r0 = std::max(o.y / 256, 0);
    r1 = std::min(std::max((o.y + 63) / 256, 0), groupRows - 1);
    return c0 <= c1 && r0 <= r1;
}

// ------------------------------------------------------------ whole store

void FBitmapNBit1::fill(const ChannelValues& values, bool notifyIt)
{
    const uint16_t v = values.count() > 0 ? toBit(*values.at(0)) : 0;
    if (notifyIt) {
        const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                int i = 0;
                Group* g = groupOfTile(tx, ty, i);
                if (!g)
                    continue;
                bool single = true;
                uint16_t current;
                if (g->isUniform()) {
                    current = g->value();
                } else {
                    g->touch();
                    single = !g->tiles[i].data && !g->isPacked(i);
                    current = g->tiles[i].value;
                }
                if (!single || current != v) {
                    Rect r;
                    r.set(tx * 64, ty * 64, tx * 64 + 63, ty * 64 + 63, false);
                    touchRect(r);
                    invalidateRect(r, true);
                }
            }
    }
    for (int k = 0; k < groupCount(); ++k)
        groups[k].makeUniform(v);
}

void FBitmapNBit1::invert(bool notifyIt)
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
            PixBlk1& t = g.tiles[i];
            if (t.data) {
                for (int b = 0; b < PixBlk1::kBytes; ++b)
                    t.data[b] = static_cast<uint8_t>(~t.data[b]);
            } else {
                t.value = static_cast<uint16_t>(0xFFFF - t.value);
            }
        }
    }
    if (notifyIt)
        invalidateAll(true);
}

bool FBitmapNBit1::isCompatible(const FBitmap* other) const
{
    if (!other)
        return false;
    if ((mask == nullptr) != (other->mask == nullptr))
        return false;
    if (mask && !mask->isCompatible(other->mask))
        return false;
    return dynamic_cast<const FBitmapNBit1*>(other) != nullptr;
}

void FBitmapNBit1::swapContent(FBitmap* otherNode, bool notifyIt)
{
    auto* other = dynamic_cast<FBitmapNBit1*>(otherNode);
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

bool FBitmapNBit1::uniformValues(ChannelValues& out)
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

void FBitmapNBit1::copyTilesFrom(FBitmapNBit1& source)
{
    const int tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int i = 0, si = 0;
            Group* g = groupOfTile(tx, ty, i);
            Group* s = source.groupOfTile(tx, ty, si);
            if (!g)
                continue;
            PixBlk1 got(0);   // tiles the source does not have become 0
            if (s)
                s->getTile(tx % 4, ty % 4, got);
            if (g->isUniform() && !got.data && got.value == g->value())
                continue;
            g->touch();
            g->expand();
            g->dropPacked(i);
            g->tiles[i] = got;
            setChanged(*g);
        }
}

void FBitmapNBit1::copyContent(FBitmap* source)
{
    if (!source || source->type() != Type1Bit)
        return;
    if (auto* s = dynamic_cast<FBitmapNBit1*>(source))
        copyTilesFrom(*s);
}

void FBitmapNBit1::compact()
{
    for (int gr = 0; gr < groupRows; ++gr)
        for (int gc = 0; gc < groupsPerRow; ++gc) {
            Group& g = groupAt(gc, gr);
            const int w = std::min(256, width - 256 * gc);
            const int h = std::min(256, height - 256 * gr);
            auto inside = [w, h](int i) { return (i % 4) * 64 < w && (i / 4) * 64 < h; };
            if (g.tiles && g.isChanged()) {
                for (int i = 0; i < kTiles; ++i) {
                    if (!inside(i))
                        continue;
                    const int x0 = (i % 4) * 64, y0 = (i / 4) * 64;
                    if (x0 + 64 <= w && y0 + 64 <= h)
                        g.tiles[i].compact();
                    else
                        g.tiles[i].compactRect(std::min(w - x0, 64), std::min(h - y0, 64));
                }
                const uint16_t v = g.tiles[0].value;
                bool collapse = true;
                for (int i = 0; i < kTiles && collapse; ++i)
                    if (inside(i) && (g.tiles[i].data || g.isPacked(i) || g.tiles[i].value != v))
                        collapse = false;
                if (collapse)
                    g.makeUniform(v);
            }
            g.flags = static_cast<uint8_t>(g.flags & ~TileGroup::FlagChanged);
        }
}

void FBitmapNBit1::pack()
{
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        if (g.isUniform())
            continue;
        for (int i = 0; i < kTiles; ++i)
            g.packTile(i);
    }
}

int FBitmapNBit1::memorySize()
{
    // Constants of the stored figures, the same on every build.
    int total = 12;
    for (int k = 0; k < groupCount(); ++k) {
        Group& g = groups[k];
        total += 20;
        if (g.tiles)
            for (int i = 0; i < kTiles; ++i)
                total += 8 + (g.tiles[i].data ? 512 : 0);
        if (g.packed) {
            total += 128;
            for (int i = 0; i < kTiles; ++i)
                total += g.packed[i].size;
        }
    }
    return total;
}

void FBitmapNBit1::writeData(ARCBase& ar, Progress* progress)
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

void FBitmapNBit1::readData(ARCBase& ar, Progress* progress)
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
        if ((readU8(ar) & 0x0F) != 1)   // the depth code of one-bit groups
            throwError(ErrStream);
        const uint8_t changedFlag = (form & 1) ? TileGroup::FlagChanged : 0;
        g.makeUniform(toBit(value));
        const uint32_t present = readU32(ar);
        if (present > 1)
            throwError(ErrStream);
        if (present != 0) {
            g.expand();
            if (form & 2) {
                for (int i = 0; i < kTiles; ++i) {
                    const uint32_t size = readU32(ar);
                    if (size != 8 && size != 520)
                        throwError(ErrStream);
                    uint8_t bytes[520];
                    ar.read(bytes, static_cast<int32_t>(size));
                    PixBlk1 tile;
                    MemArc in(bytes, static_cast<int32_t>(size));
                    tile.read(in);
                    if (in.position != static_cast<int32_t>(size))
                        throwError(ErrStream);
                    if (tile.data) {
                        // Kept packed until it is used.
                        g.setPacked(i, bytes, static_cast<int32_t>(size));
                        g.tiles[i] = PixBlk1(0);
                    } else {
                        g.tiles[i] = tile;
                    }
                }
            } else {
                struct Quarters {
                    uint8_t* q[16][4] = {};
                    uint16_t v[16][4] = {};
                    ~Quarters()
                    {
                        for (auto& t : q)
                            for (uint8_t* p : t)
                                memFree(p);
                    }
                } quarters;
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c) {
                        const int t = c / 2 + 4 * (r / 2), q = c % 2 + 2 * (r % 2);
                        quarters.q[t][q] = PixBlk1::readQuarter(ar, quarters.v[t][q]);
                    }
                for (int t = 0; t < kTiles; ++t) {
                    const uint8_t* const qs[4] = {quarters.q[t][0], quarters.q[t][1], quarters.q[t][2],
                                                  quarters.q[t][3]};
                    const uint16_t* v = quarters.v[t];
                    if (!qs[0] && !qs[1] && !qs[2] && !qs[3] && v[0] == v[1] && v[0] == v[2] && v[0] == v[3]) {
                        g.tiles[t] = PixBlk1(v[0]);
                        continue;
                    }
                    g.tiles[t].fromQuarters(qs, v);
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

void FBitmapNBit1::prepareCompose()
{
    channels.clear();
    channels.inlineCount = 0;
    channels.add(attributes);
    composeDirty = 0;
}

// ------------------------------------------------------------ pixels

uint16_t FBitmapNBit1::valueAt(const Point& p)
{
    int i = 0;
    Group* g = groupOfPixel(p, i);
    if (!g)
        return 0;   // outside the groups
    if (g->isUniform())
        return g->value();
    g->touch();
    g->decompressTile(i);
    return bitAt(g->tiles[i], p.x % 64, p.y % 64);
}

void FBitmapNBit1::valuesAt(const Point& p, ChannelValues& out)
{
    out.clear();
    out.add(valueAt(p));
}

void FBitmapNBit1::getPixel(const Point& p, uint16_t* out)
{
    // Each neighbour on its own: the next one may lie in another tile, or
    // outside the groups (0).
    out[0] = valueAt(p);
    out[1] = valueAt(Point(p.x + 1, p.y));
    out[2] = valueAt(Point(p.x, p.y + 1));
    out[3] = valueAt(Point(p.x + 1, p.y + 1));
}

void FBitmapNBit1::setValueAt(const Point& p, uint16_t v, bool)
{
    int i = 0;
    Group* g = groupOfPixel(p, i);
    if (!g)
        return;
    if (g->isUniform()) {
        if (g->value() == v)
            return;
        g->expand();
    }
    g->touch();
    g->decompressTile(i);
    PixBlk1& t = g->tiles[i];
    const uint16_t b = toBit(v);
    if (t.data || t.value != b) {
        if (!t.data)
            t.expand();
        putBit(t, p.x % 64, p.y % 64, b != 0);
        t.changed = 1;
    }
    setChanged(*g);
}

void FBitmapNBit1::setValuesAt(const Point& p, const ChannelValues& values, bool ignored)
{
    if (values.count() > 0)
        setValueAt(p, *values.at(0), ignored);
}

// ------------------------------------------------------------ blocks

void FBitmapNBit1::getBlock(PixBlk16& out, const Point& o)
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
            if (gx + 63 < 0 || gx >= 256 || gy + 63 < 0 || gy >= 256)
                continue;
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
                    // Read aside: the group keeps the tile packed.
                    PixBlk1 scratch;
                    MemArc in(g.packed[i].bytes, g.packed[i].size);
                    scratch.read(in);
                    out.fromPixBlk1(scratch);
                } else {
                    out.fromPixBlk1(g.tiles[i]);
                }
                continue;
            }
            for (int ty = y0 / 64; ty <= y1 / 64; ++ty)
                for (int tx = x0 / 64; tx <= x1 / 64; ++tx) {
                    const int i = tx + 4 * ty;
                    g.decompressTile(i);
                    const PixBlk1& t = g.tiles[i];
                    if (!t.data && out.isUniform() && out.fill == t.value)
                        continue;
                    const int ax = std::max(x0, tx * 64), bx = std::min(x1, tx * 64 + 63);
                    const int ay = std::max(y0, ty * 64), by = std::min(y1, ty * 64 + 63);
                    uint16_t* d = out.writableDataExpanded();
                    for (int y = ay; y <= by; ++y)
                        for (int x = ax; x <= bx; ++x)
                            d[(y - gy) * 64 + (x - gx)] = bitAt(t, x % 64, y % 64);
                    out.changed = 1;
                }
        }
}

void FBitmapNBit1::getBlocks(PixBlkList& out, const Point& origin)
{
    out.empty();
    out.add(PixBlk16::zeroBlock());
    getBlock(out.at(0), origin);
}

void FBitmapNBit1::storeBlock(const PixBlk16& block, const Point& o, bool)
{
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return;
    const PixBlk16 src(block);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            Group& g = groupAt(c, r);
            const int gx = o.x - 256 * c, gy = o.y - 256 * r;
            if (gx + 63 < 0 || gx >= 256 || gy + 63 < 0 || gy >= 256)
                continue;
            if (g.isUniform() && src.isUniform() && src.fill == g.value())
                continue;
            g.expand();
            g.touch();
            if (gx % 64 == 0 && gy % 64 == 0 && gx >= 0 && gy >= 0) {
                const int i = gx / 64 + 4 * (gy / 64);
                g.dropPacked(i);
                g.tiles[i].threshold(src, 0x8000);
                setChanged(g);
                continue;
            }
            const int x0 = std::max(gx, 0), x1 = std::min(gx + 63, 255);
            const int y0 = std::max(gy, 0), y1 = std::min(gy + 63, 255);
            const uint16_t* s = src.data();
            for (int ty = y0 / 64; ty <= y1 / 64; ++ty)
                for (int tx = x0 / 64; tx <= x1 / 64; ++tx) {
                    const int i = tx + 4 * ty;
                    g.decompressTile(i);
                    PixBlk1& t = g.tiles[i];
                    const int ax = std::max(x0, tx * 64), bx = std::min(x1, tx * 64 + 63);
                    const int ay = std::max(y0, ty * 64), by = std::min(y1, ty * 64 + 63);
                    t.expand();
                    for (int y = ay; y <= by; ++y)
                        for (int x = ax; x <= bx; ++x) {
                            const uint16_t v = s ? s[(y - gy) * 64 + (x - gx)] : src.fill;
                            putBit(t, x % 64, y % 64, v >= 0x8000);
                        }
                    t.changed = 1;
                    t.compact();
                }
            setChanged(g);
        }
}

void FBitmapNBit1::putBlocks(const PixBlkList& list, const Point& origin, bool notifyIt)
{
    if (list.length() > 0)
        storeBlock(list.at(0), origin, notifyIt);
}

// ------------------------------------------------------- rectangles

void FBitmapNBit1::readRect(const Point& src, const Point& dst, int w, int h, MaskBuffer& buffer)
{
    if (w <= 0 || h <= 0)
        return;
    for (int gr = src.y / 256; gr <= (src.y + h - 1) / 256; ++gr)
        for (int gc = src.x / 256; gc <= (src.x + w - 1) / 256; ++gc) {
            if (gc < 0 || gr < 0 || gc >= groupsPerRow || gr >= groupRows)
                continue;
            Group& g = groupAt(gc, gr);
            const int ax = std::max(src.x, gc * 256), bx = std::min(src.x + w - 1, gc * 256 + 255);
            const int ay = std::max(src.y, gr * 256), by = std::min(src.y + h - 1, gr * 256 + 255);
            auto put = [&](int x, int y, uint16_t v) {
                buffer.data[static_cast<int64_t>(y - src.y + dst.y) * buffer.width + (x - src.x + dst.x)] = v;
            };
            if (g.isUniform()) {
                if (!buffer.data && buffer.value == g.value())
                    continue;
                buffer.expand();
                for (int y = ay; y <= by; ++y)
                    for (int x = ax; x <= bx; ++x)
                        put(x, y, g.value());
                continue;
            }
            g.touch();
            for (int ty = ay / 64; ty <= by / 64; ++ty)
                for (int tx = ax / 64; tx <= bx / 64; ++tx) {
                    const int i = (tx % 4) + 4 * (ty % 4);
                    g.decompressTile(i);
                    const PixBlk1& t = g.tiles[i];
                    if (!t.data && !buffer.data && buffer.value == t.value)
                        continue;
                    buffer.expand();
                    for (int y = std::max(ay, ty * 64); y <= std::min(by, ty * 64 + 63); ++y)
                        for (int x = std::max(ax, tx * 64); x <= std::min(bx, tx * 64 + 63); ++x)
                            put(x, y, bitAt(t, x % 64, y % 64));
                }
        }
}

void FBitmapNBit1::writeRect(const Point& src, const Point& dst, int w, int h, const MaskBuffer& buffer, bool)
{
    if (w <= 0 || h <= 0)
        return;
    for (int gr = dst.y / 256; gr <= (dst.y + h - 1) / 256; ++gr)
        for (int gc = dst.x / 256; gc <= (dst.x + w - 1) / 256; ++gc) {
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
                    PixBlk1& t = g.tiles[i];
                    t.expand();
                    for (int y = std::max(ay, ty * 64); y <= std::min(by, ty * 64 + 63); ++y)
                        for (int x = std::max(ax, tx * 64); x <= std::min(bx, tx * 64 + 63); ++x)
                            putBit(t, x % 64, y % 64, buffer.at(x - dst.x + src.x, y - dst.y + src.y) >= 0x8000);
                    t.changed = 1;
                    t.compact();
                }
        }
}

// ------------------------------------------------------------ tiles

void FBitmapNBit1::copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* sourceNode)
{
    auto* source = dynamic_cast<FBitmapNBit1*>(sourceNode);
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
    d->dropPacked(i);
    PixBlk1& t = d->tiles[i];
    if (s->isUniform()) {
        t = PixBlk1(s->bitValue());
        return;
    }
    if (s->packed)
        d->ensurePacked();
    if (s->isPacked(si)) {
        t = PixBlk1(0);
        d->setPacked(i, s->packed[si].bytes, s->packed[si].size);
        return;
    }
    t = s->tiles[si];
}

void FBitmapNBit1::swapTile(int tileX, int tileY, FBitmap* otherNode)
{
    auto* other = dynamic_cast<FBitmapNBit1*>(otherNode);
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
    if (p->packed || q->packed) {
        p->ensurePacked();
        q->ensurePacked();
    }
    PixBlk1& a = p->tiles[i];
    PixBlk1& b = q->tiles[oi];
    const bool ap = p->isPacked(i), bp = q->isPacked(oi);
    if (ap && bp) {
        std::swap(p->packed[i], q->packed[oi]);
    } else if (bp) {
        p->setPacked(i, q->packed[oi].bytes, q->packed[oi].size);
        q->dropPacked(oi);
        b = a;
        a = PixBlk1(0);
    } else if (ap) {
        q->setPacked(oi, p->packed[i].bytes, p->packed[i].size);
        p->dropPacked(i);
        a = b;
        b = PixBlk1(0);
    } else {
        PixBlk1 t(a);
        a = b;
        b = t;
    }
}

// ------------------------------------------------------------- runs

void FBitmapNBit1::writeRun(const Point& p, int n, const uint16_t* samples, bool)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;
    while (x < end) {
        const int gc = x / 256;
        if (x < 0 || gc >= groupsPerRow)
            return;
        const int groupEnd = std::min(end, (gc + 1) * 256);
        Group& g = groupAt(gc, gr);
        g.expand();
        g.touch();
        while (x < groupEnd) {
            const int tx = (x % 256) / 64;
            const int tileEnd = std::min(groupEnd, gc * 256 + (tx + 1) * 64);
            const int i = tx + 4 * ty;
            g.decompressTile(i);
            PixBlk1& t = g.tiles[i];
            t.expand();
            for (int k = x; k < tileEnd; ++k)
                putBit(t, k % 64, row, (samples[k - p.x] & 0x8000) != 0);
            t.changed = 1;
            t.compact();
            x = tileEnd;
        }
        setChanged(g);
    }
}

void FBitmapNBit1::fillRun(const Point& p, int n, const ChannelValues& values, bool)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const uint16_t v = values.count() > 0 ? *values.at(0) : 0;
    const uint16_t b = toBit(v);
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;
    while (x < end) {
        const int gc = x / 256;
        if (x < 0 || gc >= groupsPerRow)
            return;
        const int groupEnd = std::min(end, (gc + 1) * 256);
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
            PixBlk1& t = g.tiles[i];
            if (t.data || t.value != b) {
                t.expand();
                if (b)
                    setBitRun(t.data + row * 8, x % 64, (tileEnd - 1) % 64);
                else
                    clearBitRun(t.data + row * 8, x % 64, (tileEnd - 1) % 64);
                t.changed = 1;
                t.compact();
            }
            x = tileEnd;
        }
        setChanged(g);
    }
}

void FBitmapNBit1::readRun(const Point& p, int n, uint16_t* samples)
{
    if (n <= 0 || p.y < 0 || p.y / 256 >= groupRows)
        return;
    const int gr = p.y / 256, ty = (p.y % 256) / 64, row = p.y % 64;
    int x = p.x;
    const int end = p.x + n;
    while (x < end) {
        const int gc = x / 256;
        if (x < 0 || gc >= groupsPerRow)
            return;
        const int groupEnd = std::min(end, (gc + 1) * 256);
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
            for (int k = x; k < tileEnd; ++k)
                samples[k - p.x] = bitAt(g.tiles[i], k % 64, row);
            x = tileEnd;
        }
    }
}

// --------------------------------------------------------- classify

int FBitmapNBit1::classifyWindow(Group& g, int gx, int gy)
{
    if (gx + 63 < 0 || gx >= 256 || gy + 63 < 0 || gy >= 256)
        return 1;
    auto code = [](uint16_t v) { return v == 0 ? 1 : v == 0xFFFF ? 2 : -1; };
    if (g.isUniform())
        return code(g.value());
    g.touch();
    const int tx = gx > 0 ? gx / 64 : 0, ty = gy > 0 ? gy / 64 : 0;
    const int t = tx + 4 * ty;
    auto plain = [&g](int i) { return !g.tiles[i].data && !g.isPacked(i); };
    if (!plain(t))
        return -1;
    const uint16_t v = g.tiles[t].value;
    auto same = [&](int i) { return plain(i) && g.tiles[i].value == v; };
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

int FBitmapNBit1::classifyBlock(const Point& o)
{
    int c0, c1, r0, r1;
    if (!groupRange(o, c0, c1, r0, r1))
        return 1;
    const int gx = o.x - 256 * c0, gy = o.y - 256 * r0;
    int c = classifyWindow(groupAt(c0, r0), gx, gy);
    if (c == 2 && blendMode != 1)
        return -1;
    if (c1 > c0 && classifyWindow(groupAt(c1, r0), gx - 256, gy) != c)
        return -1;
    if (r1 > r0 && classifyWindow(groupAt(c0, r1), gx, gy - 256) != c)
        return -1;
    if (c1 > c0 && r1 > r0 && classifyWindow(groupAt(c1, r1), gx - 256, gy - 256) != c)
        return -1;
    return c;
}

} // namespace QV
