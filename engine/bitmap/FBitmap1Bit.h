#pragma once
// The one-bit bitmap: masks, selections and outlines. To the engine it is a
// 16-bit source of 0 and 0xFFFF; a value written sets the bit when it is
// 0x8000 or above.
#include <cstdint>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/TileGroup1.h"
#include "engine/tiles/PixBlk1.h"

namespace QV {

template <>
class FBitmapNBit<PixBlk1, 1> : public FBitmap {
public:
    using Group = TileGroup1;

    FBitmapNBit(int width, int height, uint8_t creationFlag);
    ~FBitmapNBit() override;

    int type() const override { return Type1Bit; }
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
    void copyTile(int tileX, int tileY, int srcTileX, int srcTileY, FBitmap* source) override;
    void swapTile(int tileX, int tileY, FBitmap* other) override;
    void storeBlock(const PixBlk16& block, const Point& origin, bool ignored) override;
    void putBlocks(const PixBlkList& list, const Point& origin, bool notify) override;
    void writeRect(const Point& src, const Point& dst, int w, int h, const MaskBuffer& buffer,
                   bool ignored) override;
    void writeRun(const Point& p, int count, const uint16_t* samples, bool ignored) override;
    void fillRun(const Point& p, int count, const ChannelValues& values, bool ignored) override;
    void readRun(const Point& p, int count, uint16_t* samples) override;
    int classifyBlock(const Point& origin) override;
    int memorySize() override;

    virtual FBitmap* duplicate();
    // Node data as writeData writes it; refuses counts that do not match
    // the size and records that do not read (100005).
    void readData(ARCBase& archive, Progress* progress);

    Group* groups = nullptr;
    int32_t groupsPerRow = 0;
    int32_t groupRows = 0;

    int groupCount() const { return groupsPerRow * groupRows; }
    Group& groupAt(int column, int row) { return groups[row * groupsPerRow + column]; }
    // Window classification of one group at a corner relative to it.
    static int classifyWindow(Group& g, int gx, int gy);

private:
    Group* groupOfTile(int tx, int ty, int& index);
    Group* groupOfPixel(const Point& p, int& index);
    bool groupRange(const Point& origin, int& c0, int& c1, int& r0, int& r1) const;
    void copyTilesFrom(FBitmapNBit& source);
};

using FBitmapNBit1 = FBitmapNBit<PixBlk1, 1>;

class FBitmap1Bit : public FBitmapNBit1 {
public:
    FBitmap1Bit(int width, int height, uint8_t creationFlag) : FBitmapNBit1(width, height, creationFlag) {}
    ~FBitmap1Bit() override;
};

} // namespace QV
