#pragma once
// The folder node: everything it shows is composed from its children, and
// it takes the channel layout of its content.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapGroup : public FBitmap {
public:
    FBitmapGroup(int width, int height, uint8_t creationFlag);
    ~FBitmapGroup() override;

    int type() const override { return TypeGroup; }
    bool isGroup() const override { return true; }
    uint16_t defaultValue() const override { return 0; }
    void prepareCompose() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;
    void swapContent(FBitmap* other, bool redraw) override;
    bool isCompatible(const FBitmap* other) const override { return other && other->type() == TypeGroup; }
    void writeData(ARCBase& archive, Progress* progress) override;

    // The channel layout of a group or root: its first child that has
    // descriptors and is not an adjustment layer.
    static void takeChildChannels(FBitmap& node);
    // One shared uniform-0 block per channel descriptor.
    static void emptyBlocks(FBitmap& node, PixBlkList& list);
};

} // namespace QV
