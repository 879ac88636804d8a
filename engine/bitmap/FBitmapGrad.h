#pragma once
// A gradient: a colour ramp (the node's only channel) laid over the plane
// by a shape. The generation itself belongs to the geometry code.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapGrad : public FBitmap {
public:
    FBitmapGrad(int width, int height, uint8_t creationFlag);
    ~FBitmapGrad() override;

    int type() const override { return TypeGrad; }
    int sourceKind() const override { return 1; }
    int channelCount() const override { return ramp ? 1 : 0; }
    FBitmap* channel(int index) const override { return index == 0 ? ramp : nullptr; }
    void setChannelSlot(int index, FBitmap* node) override;
    void writeData(ARCBase& archive, Progress* progress) override;
    uint16_t defaultValue() const override { return 0; }
    void prepareCompose() override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;
    void getBlocks(PixBlkList& list, const Point& origin) override;
    bool isGenerated(const Point&) override { return ramp != nullptr; }
    int classifyGenerated(const Point&) override { return -1; }

    // Shapes 0 (none) to 7.
    static constexpr int kMaxShape = 7;

    FBitmap* ramp = nullptr;
    uint8_t hasRamp = 0;
    int32_t shape = 0;
    int32_t rampMode = 0;
};

} // namespace QV
