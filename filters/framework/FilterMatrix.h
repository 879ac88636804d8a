#pragma once
// Convolution with any integer kernel, honouring coverage and mask pixel by
// pixel.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class Pinsel::FilterMatrix : public IndependentRows<Pinsel::FilterBuff> {
public:
    FilterMatrix() = default;

    // Copies the kernel (rows x columns weights, row by row).
    void setMatrix(int top, int bottom, int left, int right, int mergeKind, const int16_t* kernel, int divisorMode,
                   int divisorValue);
    bool hasKernel() const { return !kernel.empty(); }

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The kinds that convolve the channels store every sample (its source
    // where a pixel keeps its value).
    bool writesEveryDestination() const override
    {
        return !kernel.empty() && (kernelMergeKind == 1 || kernelMergeKind == 2 || kernelMergeKind == 5);
    }
    const char* className() const override { return "FilterMatrix"; }

    // One convolved sample at plane index i (channel plane, or the mask
    // plane when channel is -1); false when the pixel keeps its value.
    bool convolveAt(const uint16_t* plane, const uint16_t* coverage, const uint16_t* mask, int stride, int channel,
                    uint16_t& out) const;
    // Which of a row's samples at x = 0, step, 2 step ... below count see
    // every weighted cell of their window covered (and, for a channel,
    // unmasked): whole[x / step] is 1 for those. All 0 when the kernel has no
    // summed form (see convolveRow).
    void wholeWindows(const uint16_t* coverage, const uint16_t* mask, int stride, bool maskPlane, int count, int step,
                      std::vector<uint8_t>& whole) const;
    // convolveAt for the same samples of one row: has[x / step] tells
    // whether sample x got values[x / step]; samples with no coverage or a
    // column flag of 0 get none. Whole windows are summed a row of samples
    // at a time, the others go through convolveAt: the same values.
    void convolveRow(const uint16_t* plane, const uint16_t* coverage, const uint16_t* mask, int stride, int channel,
                     int count, int step, const uint8_t* columnFlags, const std::vector<uint8_t>& whole,
                     uint16_t* values, uint8_t* has) const;
    // convolveRow for every sample of a row, stored into out where it gives
    // a value and the plane's own sample elsewhere. Short kernels go eight samples at a time from the taps to the
    // stored value; values and has are scratch of count entries.
    void convolveStore(const uint16_t* plane, const uint16_t* coverage, const uint16_t* mask, int stride,
                       int channel, int count, const uint8_t* columnFlags, const std::vector<uint8_t>& whole,
                       uint16_t* out, std::vector<uint16_t>& values, std::vector<uint8_t>& has) const;

    uint8_t offsetPerChannel = 0;
    std::vector<int32_t> channelOffsets;
    int32_t maskOffset = 0;
    int32_t divisorValue = 0;
    uint8_t invertResult = 0;
    int32_t kTop = 0, kBottom = 0, kLeft = 0, kRight = 0;
    int32_t kernelMergeKind = 2;
    int32_t divisorMode = 1;
    int32_t columns = 0, rows = 0, cells = 0;
    int32_t total = 0;
    std::vector<int16_t> kernel;
    // Divide the full-window sum exactly instead of through the truncated
    // reciprocal, which takes 1 or 2 off a flat area: the blurs set it, the
    // other kernels keep the reciprocal's results.
    bool exactDivision = false;

protected:
    // Makes the summed form of the current kernel; called on the render
    // thread before any row (margins does it).
    void buildTaps();

    // Divisor with sign: D and whether results are negated.
    void divisor(int64_t& d, bool& negate) const;
    int64_t scaleSum(int64_t s) const;

private:
    // The result of a window's sum S of weights W, as convolveAt stores it.
    bool finishSum(int64_t S, int64_t W, int channel, uint16_t& out) const;
    // A scaled sum as stored: offset, clamped, bit 0 from bit 15, inverted.
    uint16_t storedValue(int64_t v, int channel) const;
    bool tapsReady() const { return !taps_.empty() && tapsKernel_ == kernel; }
    // The non-zero weights of the kernel the taps were made from, by cell
    // offset from the centre; the rows they lie on and their column span.
    struct Tap {
        int dy, dx;
        int32_t w;
    };
    std::vector<Tap> taps_;
    std::vector<int16_t> tapsKernel_;
    std::vector<int> tapRows_;
    std::vector<int> tapRowStarts_;   // where each row's taps begin, and the end
    int tapLeft_ = 0, tapRight_ = 0;
    int64_t tapsWeight_ = 0;
    int64_t tapsReach_ = 0;   // the sum of the weights' magnitudes
};

} // namespace QV
