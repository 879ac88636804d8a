#pragma once
// Convolution on a coarser grid: every (skip + 1)-th sample computed, the
// rest interpolated; with unsharp the result sharpens instead.
#include "filters/framework/FilterMatrix.h"

namespace QV {

class Pinsel::FilterMatrix2 : public Pinsel::FilterMatrix {
public:
    FilterMatrix2(int skipX, int skipY);

    bool beginApply(void* context, Pinsel* engine) override;
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    void grid(int& stepX, int& stepY, int& phaseX, int& phaseY) override;
    bool processRows(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                     uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags,
                     const uint8_t* uniformFlags) override;
    // Without skipped rows each computed row reads the source alone. With
    // them, the grid rows are computed in a first round and the rows
    // between them, which read the grid rows' output, in a second.
    bool rowsIndependent() const override { return skipY == 0; }
    bool writesEveryDestination() const override { return false; }
    bool rowsInRounds() const override { return skipY > 0; }
    const char* className() const override { return "FilterMatrix2"; }

    int32_t skipX = 0, skipY = 0;
    uint8_t kernelDirty = 1;
    int32_t sparseMode = 2;
    uint8_t unsharp = 0;

private:
    void buildGridKernel();
    uint16_t finish(uint16_t source, uint16_t blurred) const;

    std::vector<int16_t> fullKernel_;
    int32_t fullTotal_ = 0;
    int lastRow_ = 0;
    bool haveRow_ = false;
};

} // namespace QV
