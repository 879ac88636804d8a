#include "filters/framework/FilterMatrix2.h"

namespace QV {

Pinsel::FilterMatrix2::FilterMatrix2(int sx, int sy) : skipX(sx < 0 ? 0 : sx), skipY(sy < 0 ? 0 : sy) {}

bool Pinsel::FilterMatrix2::beginApply(void* context, Pinsel* engine)
{
    haveRow_ = false;
    // No packed-integer forms: no uniform flags needed.
    uniformMap = 0;
    return FilterMatrix::beginApply(context, engine);
}

void Pinsel::FilterMatrix2::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall,
                                    int& mergeKind)
{
    // Built once on the render thread before any row call, so rows on
    // workers only read it.
    buildGridKernel();
    FilterMatrix::margins(top, bottom, left, right, linesPerCall, mergeKind);
}

void Pinsel::FilterMatrix2::grid(int& stepX, int& stepY, int& phaseX, int& phaseY)
{
    stepX = skipX + 1;
    stepY = skipY + 1;
    phaseX = skipX > 0 ? 1 : 0;
    phaseY = skipY > 0 ? 1 : 0;
}

void Pinsel::FilterMatrix2::buildGridKernel()
{
    if (!kernelDirty && !fullKernel_.empty())
        return;
    if (kernelDirty || fullKernel_.empty()) {
        fullKernel_ = kernel;
        fullTotal_ = total;
    }
    kernelDirty = 0;
    if (skipX == 0 && skipY == 0)
        return;
    const int sx = skipX + 1, sy = skipY + 1;
    std::vector<int16_t> k(fullKernel_.size(), 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int dx = i - kLeft, dy = j - kTop;
            const bool onGrid = dx % sx == 0 && dy % sy == 0;
            int16_t w;
            if (onGrid)
                w = fullKernel_[static_cast<size_t>(j) * columns + i];
            else if (sparseMode == 1)
                w = 0;
            else {
                // The on-grid entry before it.
                int gx = dx - ((dx % sx) + sx) % sx, gy = dy - ((dy % sy) + sy) % sy;
                const int ii = gx + kLeft, jj = gy + kTop;
                w = ii >= 0 && jj >= 0 ? fullKernel_[static_cast<size_t>(jj) * columns + ii] : 0;
            }
            k[static_cast<size_t>(j) * columns + i] = w;
        }
    kernel = k;
    total = 0;
    for (int16_t w : kernel)
        total += w;
}

uint16_t Pinsel::FilterMatrix2::finish(uint16_t s, uint16_t b) const
{
    if (!unsharp)
        return b;
    const int32_t v = 2 * static_cast<int32_t>(s) - b;
    if (s < b)
        return static_cast<uint16_t>(v < 0 ? 0 : v);
    if (s > b)
        return static_cast<uint16_t>(v > 0xFFFF ? 0xFFFF : v);
    return s;
}

namespace {

// Position k of n samples between a and b, from one side alone where the
// other was not computed (no coverage); neither: the sample is left.
void fillBetween(uint16_t& out, uint32_t a, bool haveA, uint32_t b, bool haveB, int k, int n)
{
    if (haveA && haveB)
        out = static_cast<uint16_t>((b * static_cast<uint32_t>(k + 1) + a * static_cast<uint32_t>(n - k)) /
                                    static_cast<uint32_t>(n + 1));
    else if (haveA || haveB)
        out = static_cast<uint16_t>(haveA ? a : b);
}

} // namespace

bool Pinsel::FilterMatrix2::processRows(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                        uint16_t* coverage, int channels, uint16_t* const* source,
                                        uint16_t* sourceMask, uint16_t* const* destination,
                                        uint16_t* destinationMask, const uint8_t* columnFlags, const uint8_t*)
{
    if (kernel.empty())
        return false;
    buildGridKernel();
    const int sx = skipX + 1, sy = skipY + 1;
    const int kind = kernelMergeKind;
    // Laying over (5) merges the channels and the mask as kind 1 does.
    const bool doChannels = kind == 1 || kind == 2 || kind == 5;
    const bool doMask = (kind == 3 || kind == 1 || kind == 5) && !unsharp;
    const int round = rowRound();
    const long stride = strideArg;
    const int phase = (position.y - rect.top) % sy;
    if (phase != 0) {
        // The rectangle's last rows below its last computed row take that
        // row's values (as the columns past the last computed one do).
        if (round == 0 || position.y != rect.bottom)
            return true;
        const uint16_t* lastCov = coverage - phase * stride;
        auto fillTail = [&](uint16_t* out) {
            const uint16_t* last = out - phase * stride;
            for (int k = 1; k <= phase; ++k) {
                uint16_t* row = out - (phase - k) * stride;
                const uint16_t* cov = coverage - (phase - k) * stride;
                for (int x = 0; x < count; ++x)
                    if (cov[x] != 0 && lastCov[x] != 0)
                        row[x] = last[x];
            }
        };
        for (int c = 0; c < channels && doChannels; ++c)
            fillTail(destination[c]);
        if (doMask)
            fillTail(destinationMask);
        return true;
    }
    std::vector<uint8_t> whole, has(static_cast<size_t>(count > 0 ? (count - 1) / sx + 1 : 0));
    std::vector<uint16_t> values(has.size());
    auto computeRow = [&](uint16_t* plane, uint16_t* out, int channel) {
        convolveRow(plane, coverage, sourceMask, strideArg, channel, count, sx, columnFlags, whole, values.data(),
                    has.data());
        for (int x = 0, k = 0; x < count; x += sx, ++k)
            if (has[static_cast<size_t>(k)])
                out[x] = channel < 0 ? values[k] : finish(plane[x], values[k]);
        int last = -1;
        for (int x = 0; x < count; x += sx) {
            if (sx > 1 && last >= 0)
                for (int k = 0; k < sx - 1; ++k)
                    if (coverage[last + 1 + k] != 0)
                        fillBetween(out[last + 1 + k], out[last], coverage[last] != 0, out[x], coverage[x] != 0, k,
                                    sx - 1);
            last = x;
        }
        if (sx > 1 && last >= 0 && coverage[last] != 0)
            for (int x = last + 1; x < count; ++x)
                if (coverage[x] != 0)
                    out[x] = out[last];
    };
    if (round != 1) {
        if (doChannels)
            wholeWindows(coverage, sourceMask, strideArg, false, count, sx, whole);
        for (int c = 0; c < channels && doChannels; ++c)
            computeRow(source[c], destination[c], c);
        if (doMask) {
            wholeWindows(coverage, sourceMask, strideArg, true, count, sx, whole);
            computeRow(sourceMask, destinationMask, -1);
        }
    }
    // The skipped rows above, between the previous computed row and this one.
    if (round != 0 && sy > 1 && position.y - rect.top >= sy) {
        const uint16_t* aboveCov = coverage - sy * stride;
        auto fillRows = [&](uint16_t* out) {
            uint16_t* above = out - sy * stride;
            for (int k = 0; k < sy - 1; ++k) {
                uint16_t* row = above + (k + 1) * stride;
                const uint16_t* cov = aboveCov + (k + 1) * stride;
                for (int x = 0; x < count; ++x)
                    if (cov[x] != 0)
                        fillBetween(row[x], above[x], aboveCov[x] != 0, out[x], coverage[x] != 0, k, sy - 1);
            }
        };
        for (int c = 0; c < channels && doChannels; ++c)
            fillRows(destination[c]);
        if (doMask)
            fillRows(destinationMask);
    }
    return true;
}

} // namespace QV
