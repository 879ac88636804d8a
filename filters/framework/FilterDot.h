#pragma once
// A block filter that works sample by sample: a uniform block is processed
// as two samples and stays uniform.
#include "filters/framework/FilterPixBlk.h"

namespace QV {

class Pinsel::FilterDot : public Pinsel::FilterPixBlk {
public:
    int processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                     PixBlk16& coverage) override;
    // Processes byteCount / 2 samples of each channel buffer; the engine
    // may be null (adjustment layers). Answers the merge kind.
    virtual int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin,
                              int channelCount, uint16_t* const* channels, uint16_t* mask,
                              uint16_t* coverage) = 0;
    // Sample by sample: a block never looks at another.
    bool blocksIndependent() const override { return true; }
    const char* className() const override { return "FilterDot"; }
};

} // namespace QV
