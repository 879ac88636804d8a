#pragma once
// Convolution on a coarser grid: every (skip + 1)-th sample computed, the
// rest interpolated; with unsharp the result sharpens instead.
#include "filters/framework/FilterMatrix.h"
#include "filters/framework/QuarterLoops.h"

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
    // The summed form of a kernel symmetric about both axes, made with the
    // grid kernel: each column's vertical sum once per sample, then the
    // columns' sums across the row.
    void buildQuarter();
    // The stored value of the whole window at x = 0 .. n - 1 of a row.
    void quarterRow(const uint16_t* plane, int stride, int n, uint16_t* out) const;
    // The row's samples as convolveRow gives them, with whole windows from
    // quarterRow.
    void quarterValues(const uint16_t* plane, const uint16_t* coverage, const uint16_t* mask, int stride, int channel,
                       int count, int step, const uint8_t* columnFlags, const std::vector<uint8_t>& whole,
                       uint16_t* values, uint8_t* has) const;
    // Every sample of a row on a grid of step 1, stored where it gives a
    // value (finished), eight at a time where all eight are whole.
    void quarterStore(const uint16_t* plane, const uint16_t* coverage, const uint16_t* mask, int stride, int channel,
                      int count, const uint8_t* columnFlags, const std::vector<uint8_t>& whole, uint16_t* out) const;

    std::vector<int16_t> fullKernel_;
    int32_t fullTotal_ = 0;
    int lastRow_ = 0;
    bool haveRow_ = false;

    bool quarter_ = false;
    std::vector<int16_t> quarterKernel_;
    int quarterX_ = 0, quarterY_ = 0;   // the reach of the nonzero weights
    // The quarter's weights column by column (|dx| = a), each with its |dy|.
    std::vector<QuarterLoops::Tap> quarterTaps_;
    std::vector<int> quarterStarts_;     // per column a, and the end
    std::vector<uint32_t> quarterBacks_; // per column a: 32768 times its weights, added back
    std::vector<int> quarterColumns_;    // the columns a > 0 with weights
    std::vector<int> quarterSummed_;     // 0 and those
    std::vector<int> quarterRows_;       // the rows b with weights
    uint64_t quarterMagic_ = 0;
    int quarterShift_ = 0;
};

} // namespace QV
