#pragma once
// A one-channel bitmap of 1, 8 or 16 bits per sample, held in groups of 4x4
// tiles of 64x64 samples. A group is uniform (one value, no memory) or
// holds 16 tile handles; a tile is uniform, holds its samples, or is packed
// in its record until it is next used. The depths share every walk over
// groups and tiles; what a sample is, and how a tile is stored, is each
// depth's own.
#include <cstddef>
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/TileGroup1.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/TileGroup.h"

namespace QV {

// The group that holds tiles of each kind.
template <class Tile>
struct GroupOfTiles {
    using type = TileGroupOf<Tile>;
};
template <>
struct GroupOfTiles<PixBlk1> {
    using type = TileGroup1;
};

template <class Tile, int Bits>
class FBitmapNBit : public FBitmap {
public:
    using Group = typename GroupOfTiles<Tile>::type;

    FBitmapNBit(int width, int height, uint8_t creationFlag);
    ~FBitmapNBit() override;

    int type() const override { return Bits == 16 ? Type16Bit : Bits == 8 ? Type8Bit : Type1Bit; }
    bool isPlane() const override { return true; }
    bool hasPixels() const override { return true; }

    void fill(const ChannelValues& values, bool notify) override;
    void invert(bool notify) override;
    bool isCompatible(const FBitmap* other) const override;
    void swapContent(FBitmap* other, bool notify) override;
    bool uniformValues(ChannelValues& out) override;
    void copyContent(FBitmap* source) override;
    void getPixel(const Point& p, uint16_t* out) override;
    void compact() override;
    void pack() override;
    void unpack() override;
    void writeData(ARCBase& archive, Progress* progress) override;
    void prepareCompose() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    uint16_t valueAt(const Point& p) override;
    void valuesAt(const Point& p, ChannelValues& out) override;
    void setValueAt(const Point& p, uint16_t value, bool ignored) override;
    void setValuesAt(const Point& p, const ChannelValues& values, bool ignored) override;
    void getBlock(PixBlk16& out, const Point& origin) override;
    void getBlocks(PixBlkList& out, const Point& origin) override;
    void readRect(const Point& src, const Point& dst, int w, int h, MaskBuffer& buffer) override;
    void readRectList(const Point& src, const Point& dst, int w, int h, MaskBufferList& list) override;
    void copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* source) override;
    void swapTile(int tileX, int tileY, FBitmap* other) override;
    void storeBlock(const PixBlk16& block, const Point& origin, bool ignored) override;
    void putBlocks(const PixBlkList& list, const Point& origin, bool notify) override;
    void writeRect(const Point& src, const Point& dst, int w, int h, const MaskBuffer& buffer,
                   bool ignored) override;
    void writeRectList(const Point& src, const Point& dst, int w, int h, const MaskBufferList& list,
                       bool notify) override;
    void writeRun(const Point& p, int count, const uint16_t* samples, bool ignored) override;
    // As writeRun for rows p.y .. p.y + rows - 1, row r at samples + r *
    // stride, but each tile written is compacted once, after its last row:
    // the same result without a scan of the tile per row.
    void writeRows(const Point& p, int count, int rows, const uint16_t* samples, std::ptrdiff_t stride);
    void fillRun(const Point& p, int count, const ChannelValues& values, bool ignored) override;
    void readRun(const Point& p, int count, uint16_t* samples) override;
    // The samples of tile (tx, ty), 64 to a row, to be changed in place:
    // its group expanded and touched, the tile unpacked, held alone,
    // expanded and marked changed, as a stored block would leave it. Null
    // outside the groups. The caller announces the tile first.
    uint16_t* writableTile(int tx, int ty)
        requires(Bits == 16);
    int classifyBlock(const Point& origin) override;
    int memorySize() override;

    // A new bitmap sharing this one's pixels.
    virtual FBitmap* duplicate();

    // Reads node data written by writeData into this bitmap, whose size
    // came with the common node data. Counts that do not match the size,
    // and records that do not decode, are refused with 100005 (the caller
    // deletes the half-read bitmap).
    void readData(ARCBase& archive, Progress* progress);

    Group* groups = nullptr;
    int32_t groupsPerRow = 0;
    int32_t groupRows = 0;

    int groupCount() const { return groupsPerRow * groupRows; }
    Group& groupAt(int column, int row) { return groups[row * groupsPerRow + column]; }

private:
    // The group and tile index of tile (tx, ty); null outside the groups.
    Group* groupOfTile(int tx, int ty, int& index);
    // The groups a 64x64 area at origin reaches; false when it misses them.
    bool groupRange(const Point& origin, int& c0, int& c1, int& r0, int& r1) const;
    // Both ends of a tile copy or swap, the first touched and expanded;
    // false when there is nothing to do.
    bool tilePair(FBitmap* otherNode, int tx, int ty, int otx, int oty, Group*& d, int& i, Group*& s, int& si);
    void copyTilesFrom(FBitmapNBit& source);
    // 1 when the window at (gx, gy) of group g is all 0, 2 all 0xFFFF,
    // -1 otherwise.
    int classifyGroup(Group& g, int gx, int gy);
    void readTileRecords(Group& g, ARCBase& archive);
    void readQuarters(Group& g, ARCBase& archive);

    template <class Fn>
    void forEachTile(Fn fn);
    template <class Fn>
    static void forTiles(Group& g, int x0, int x1, int y0, int y1, Fn fn);
    template <class Fn>
    void forBlockGroups(const Point& origin, int c0, int c1, int r0, int r1, Fn fn);
    template <class Fn>
    void forRectGroups(const Point& origin, int w, int h, Fn fn);
    template <class GroupFn, class TileFn>
    void forRun(const Point& p, int count, bool writes, GroupFn enter, TileFn visit);
};

// Each depth is built once, in its own file.
extern template class FBitmapNBit<PixBlk1, 1>;
extern template class FBitmapNBit<PixBlk8, 8>;
extern template class FBitmapNBit<PixBlk16, 16>;

using FBitmapNBit8 = FBitmapNBit<PixBlk8, 8>;
using FBitmapNBit16 = FBitmapNBit<PixBlk16, 16>;

class FBitmap8Bit : public FBitmapNBit8 {
public:
    FBitmap8Bit(int width, int height, uint8_t creationFlag) : FBitmapNBit8(width, height, creationFlag) {}
    ~FBitmap8Bit() override;
};

class FBitmap16Bit : public FBitmapNBit16 {
public:
    FBitmap16Bit(int width, int height, uint8_t creationFlag) : FBitmapNBit16(width, height, creationFlag) {}
    ~FBitmap16Bit() override;
};

// Node data helpers of the document format.
// Skips a node's extension: 99999999 none, 99999998 a length and its bytes.
void skipNodeExtension(ARCBase& archive);
// Skips a length and that many bytes.
void skipCountedBlock(ARCBase& archive);

} // namespace QV
