#pragma once
// A pattern repeated over the plane; the pattern is the node's only
// channel and every block is cut out of its repetition.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapTexture : public FBitmap {
public:
    FBitmapTexture();
    ~FBitmapTexture() override;

    int type() const override { return TypeTexture; }
    int sourceKind() const override { return 1; }
    int channelCount() const override { return 1; }
    FBitmap* channel(int index) const override { return index == 0 ? pattern : nullptr; }
    void setChannelSlot(int index, FBitmap* node) override;
    void writeData(ARCBase& archive, Progress* progress) override;
    uint16_t defaultValue() const override { return 0; }
    void prepareCompose() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;
    bool isGenerated(const Point&) override { return true; }
    int classifyGenerated(const Point&) override { return -1; }
    bool generateBlock(PixBlk16& out, const Point& origin) override;

    FBitmap* pattern = nullptr;

    // Copies the channels of a pattern or ramp into a node that shows it.
    static void takeChannelsOf(FBitmap& node, FBitmap* source);

private:
    // The pattern usable for repetition: present and not empty.
    FBitmap* usablePattern() const;
    void repeat(PixBlkList& out, const Point& origin);
};

} // namespace QV
