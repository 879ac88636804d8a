#pragma once
// A flat colour: one value per channel, the same at every point.
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"

namespace QV {

class FBitmapSimpleColor : public FBitmap {
public:
    explicit FBitmapSimpleColor(uint16_t value);
    explicit FBitmapSimpleColor(const Color16& colour);
    ~FBitmapSimpleColor() override;

    int type() const override { return TypeSimpleColor; }
    void writeData(ARCBase& archive, Progress* progress) override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    uint16_t valueAt(const Point& p) override;
    void valuesAt(const Point& p, ChannelValues& out) override;
    void getBlock(PixBlk16& out, const Point& origin) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;

    // Reads what writeData wrote (counts checked).
    void readData(ARCBase& archive);

    ChannelValues values;

private:
    FBitmapSimpleColor() : FBitmap(0, 0, 0) {}
};

} // namespace QV
