#include "filters/framework/FilterMatrix.h"

namespace QV {

void Pinsel::FilterMatrix::setMatrix(int top, int bottom, int left, int right, int mergeKind, const int16_t* k,
                                     int mode, int value)
{
    kernel.clear();
    kTop = top < 0 ? 0 : top;
    kBottom = bottom < 0 ? 0 : bottom;
    kLeft = left < 0 ? 0 : left;
    kRight = right < 0 ? 0 : right;
    kernelMergeKind = mergeKind;
    divisorMode = mode;
    divisorValue = value;
    columns = kLeft + kRight + 1;
    rows = kTop + kBottom + 1;
    cells = columns * rows;
    total = 0;
    if (!k)
        return;
    kernel.assign(k, k + cells);
    for (int16_t w : kernel)
        total += w;
}

void Pinsel::FilterMatrix::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    top = kTop;
    bottom = kBottom;
    left = kLeft;
    right = kRight;
    linesPerCall = 1;
    mergeKind = kernelMergeKind;
}

void Pinsel::FilterMatrix::divisor(int64_t& d, bool& negate) const
{
    d = divisorMode == 1 ? total : divisorMode == 2 ? divisorValue : 1;
    negate = d < 0;
    if (d < 0)
        d = -d;
    if (d == 0)
        d = 1;
}

int64_t Pinsel::FilterMatrix::scaleSum(int64_t s) const
{
    int64_t d;
    bool negate;
    divisor(d, negate);
    int64_t r;
    if (d == 1)
        r = s;
    else if (d == 2)
        r = s >> 1;
    else if (exactDivision)
        r = s >= 0 ? s / d : -((-s + d - 1) / d);   // floor, as the shift of the product rounds
    else
        r = (s * static_cast<int64_t>((uint64_t{1} << 32) / static_cast<uint64_t>(d))) >> 32;
    return negate ? -r : r;
}

bool Pinsel::FilterMatrix::convolveAt(const uint16_t* plane, const uint16_t* cov, const uint16_t* mask, int stride,
                                      int channel, uint16_t& out) const
{
    const bool maskPlane = channel < 0;
    if (!maskPlane && divisorMode != 1 && mask[0] == 0) {
        bool any = false;
        for (int j = 0; j < rows && !any; ++j)
            for (int i = 0; i < columns && !any; ++i) {
                const long at = static_cast<long>(j - kTop) * stride + (i - kLeft);
                any = cov[at] != 0 && mask[at] != 0;
            }
        if (!any)
            return false;
    }
    int64_t S = 0, W = 0;
    for (int j = 0; j < rows; ++j) {
        const int16_t* k = kernel.data() + static_cast<size_t>(j) * columns;
        const long rowAt = static_cast<long>(j - kTop) * stride - kLeft;
        for (int i = 0; i < columns; ++i) {
            const int w = k[i];
            if (w == 0)
                continue;
            const long at = rowAt + i;
            if (cov[at] == 0 || (!maskPlane && mask[at] == 0))
                continue;
            S += static_cast<int64_t>(w) * plane[at];
            W += w;
        }
    }
    int64_t v;
    if (divisorMode == 1 && W != total) {
        if (W == 0)
            return false;
        v = S / W;
    } else {
        v = scaleSum(S);
    }
    if (offsetPerChannel)
        v += maskPlane ? maskOffset
                       : (channel < static_cast<int>(channelOffsets.size()) ? channelOffsets[channel] : 0);
    v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
    uint16_t r = static_cast<uint16_t>(v);
    r = static_cast<uint16_t>((r & 0xFFFE) | (r >> 15));
    if (invertResult)
        r = static_cast<uint16_t>(~r);
    out = r;
    return true;
}

bool Pinsel::FilterMatrix::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&,
                                         uint16_t* coverage, int channels, uint16_t* const* source,
                                         uint16_t* sourceMask, uint16_t* const* destination,
                                         uint16_t* destinationMask, const uint8_t* columnFlags)
{
    if (kernel.empty())
        return false;
    const int kind = kernelMergeKind;
    // Laying over (5) merges the channels and the mask as kind 1 does.
    if (kind == 1 || kind == 2 || kind == 5)
        for (int c = 0; c < channels; ++c)
            for (int x = 0; x < count; ++x) {
                if (coverage[x] == 0 || (columnFlags && columnFlags[x] == 0))
                    continue;
                uint16_t v;
                if (convolveAt(source[c] + x, coverage + x, sourceMask + x, strideArg, c, v))
                    destination[c][x] = v;
            }
    if (kind == 3 || kind == 1 || kind == 5)
        for (int x = 0; x < count; ++x) {
            if (coverage[x] == 0 || (columnFlags && columnFlags[x] == 0))
                continue;
            uint16_t v;
            if (convolveAt(sourceMask + x, coverage + x, sourceMask + x, strideArg, -1, v))
                destinationMask[x] = v;
        }
    return true;
}

} // namespace QV
