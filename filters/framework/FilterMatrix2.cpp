#include "filters/framework/FilterMatrix2.h"

#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    buildQuarter();
}

void Pinsel::FilterMatrix2::buildQuarter()
{
    quarter_ = false;
    quarterKernel_ = kernel;
    quarterTaps_.clear();
    quarterStarts_.clear();
    quarterBacks_.clear();
    quarterColumns_.clear();
    quarterSummed_.clear();
    quarterRows_.clear();
    if (static_cast<int>(kernel.size()) != cells || cells == 0 || kTop != kBottom || kLeft != kRight ||
        divisorMode != 1 || !exactDivision || offsetPerChannel || invertResult)
        return;
    auto at = [&](int dx, int dy) { return kernel[static_cast<size_t>(dy + kTop) * columns + (dx + kLeft)]; };
    int64_t sum = 0;
    int reachX = 0, reachY = 0;
    for (int dy = -kTop; dy <= kBottom; ++dy)
        for (int dx = -kLeft; dx <= kRight; ++dx) {
            const int w = at(dx, dy);
            if (w < 0 || w != at(-dx, dy) || w != at(dx, -dy))
                return;
            if (w == 0)
                continue;
            sum += w;
            reachX = dx > reachX ? dx : reachX;
            reachY = dy > reachY ? dy : reachY;
        }
    // Non-negative 32-bit sums below 2^31, divided exactly by a multiply.
    if (sum != total || total <= 2 || total * 0xFFFF > INT32_MAX || reachX > QuarterLoops::kReach ||
        reachY > QuarterLoops::kReach)
        return;
    quarterX_ = reachX;
    quarterY_ = reachY;
    for (int a = 0; a <= reachX; ++a) {
        quarterStarts_.push_back(static_cast<int>(quarterTaps_.size()));
        uint32_t back = 0;
        for (int b = 0; b <= reachY; ++b) {
            const uint32_t w = static_cast<uint32_t>(at(a, b));
            if (w == 0)
                continue;
            const uint32_t pair = b == 0 ? w : (w << 16) | w;
            quarterTaps_.push_back({b, {pair, pair, pair, pair}});
            back += 32768u * w * (b == 0 ? 1u : 2u);
        }
        quarterBacks_.push_back(back);
        if (a > 0 && quarterStarts_.back() != static_cast<int>(quarterTaps_.size()))
            quarterColumns_.push_back(a);
    }
    quarterStarts_.push_back(static_cast<int>(quarterTaps_.size()));
    // Column 0 (the centre) and the columns with weights are summed; the
    // rows with weights are read.
    quarterSummed_.assign(1, 0);
    quarterSummed_.insert(quarterSummed_.end(), quarterColumns_.begin(), quarterColumns_.end());
    for (int b = 0; b <= reachY; ++b) {
        bool any = false;
        for (const QuarterLoops::Tap& t : quarterTaps_)
            any = any || t.b == b;
        if (any)
            quarterRows_.push_back(b);
    }
    int l = 0;
    while ((int64_t{1} << l) < total)
        ++l;
    quarterShift_ = 31 + l;
    quarterMagic_ = ((uint64_t{1} << quarterShift_) + static_cast<uint64_t>(total) - 1) / static_cast<uint64_t>(total);
    quarter_ = true;
}

void Pinsel::FilterMatrix2::quarterRow(const uint16_t* plane, int stride, int n, uint16_t* out) const
{
    constexpr int kBlock = QuarterLoops::kBlock;
    const int rx = quarterX_, ry = quarterY_;
    const int width = kBlock + 2 * rx;
    const int columnCount = rx + 1;
    thread_local std::vector<uint32_t> scratch;
    if (scratch.size() < static_cast<size_t>(width) * columnCount)
        scratch.resize(static_cast<size_t>(width) * columnCount);
    // A plane holding one value under every window (the mask of an opaque
    // layer) gives that value's sum everywhere.
    const uint16_t first = plane[-static_cast<long>(ry) * stride - rx];
    bool flat = true;
    for (int b = -ry; b <= ry && flat; ++b) {
        const uint16_t* p = plane + static_cast<long>(b) * stride - rx;
        for (int i = 0; i < n + 2 * rx && flat; ++i)
            flat = p[i] == first;
    }
    if (flat) {
        const uint16_t v = quarterStored(static_cast<uint32_t>(first) * static_cast<uint32_t>(total), quarterMagic_,
                                         quarterShift_);
        for (int x = 0; x < n; ++x)
            out[x] = v;
        return;
    }
    const QuarterLoops::Plan plan{quarterTaps_.data(),
                                  quarterStarts_.data(),
                                  quarterBacks_.data(),
                                  quarterColumns_.data(),
                                  static_cast<int>(quarterColumns_.size()),
                                  quarterSummed_.data(),
                                  static_cast<int>(quarterSummed_.size()),
                                  quarterRows_.data(),
                                  static_cast<int>(quarterRows_.size()),
                                  rx,
                                  quarterMagic_,
                                  quarterShift_};
    const QuarterLoops& loops = quarterLoops();
    // Columns in blocks that keep the column sums in the first-level cache.
    for (int x0 = 0; x0 < n; x0 += kBlock)
        loops.block(plan, plane + x0 - rx, stride, n - x0 < kBlock ? n - x0 : kBlock, scratch.data(), out + x0);
}

void Pinsel::FilterMatrix2::quarterValues(const uint16_t* plane, const uint16_t* cov, const uint16_t* mask,
                                          int stride, int channel, int count, int step, const uint8_t* columnFlags,
                                          const std::vector<uint8_t>& whole, uint16_t* values, uint8_t* has) const
{
    const int n = count <= 0 ? 0 : (count - 1) / step + 1;
    bool anyWhole = false;
    for (int k = 0; k < n && !anyWhole; ++k)
        anyWhole = whole[k] != 0;
    thread_local std::vector<uint16_t> all;
    if (anyWhole) {
        const int span = (n - 1) * step + 1;
        if (all.size() < static_cast<size_t>(span))
            all.resize(static_cast<size_t>(span));
        quarterRow(plane, stride, span, all.data());
    }
    for (int k = 0; k < n; ++k) {
        const int x = k * step;
        has[k] = 0;
        if (cov[x] == 0 || (columnFlags && columnFlags[x] == 0))
            continue;
        if (whole[k]) {
            values[k] = all[static_cast<size_t>(x)];
            has[k] = 1;
        } else {
            has[k] = convolveAt(plane + x, cov + x, mask + x, stride, channel, values[k]);
        }
    }
}

void Pinsel::FilterMatrix2::quarterStore(const uint16_t* plane, const uint16_t* cov, const uint16_t* mask,
                                         int stride, int channel, int count, const uint8_t* columnFlags,
                                         const std::vector<uint8_t>& whole, uint16_t* out) const
{
    if (count <= 0)
        return;
    thread_local std::vector<uint16_t> all;
    if (all.size() < static_cast<size_t>(count))
        all.resize(static_cast<size_t>(count));
    quarterRow(plane, stride, count, all.data());
    const bool sharpen = unsharp && channel >= 0;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 8 <= count; x += 8) {
        uint64_t wholeBits, flagBits = 0x0101010101010101ull;
        std::memcpy(&wholeBits, whole.data() + x, 8);
        if (columnFlags)
            std::memcpy(&flagBits, columnFlags + x, 8);
        const int uncovered =
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + x)), zero));
        if (wholeBits != 0x0101010101010101ull || uncovered != 0) {
            for (int i = 0; i < 8; ++i) {
                const int at = x + i;
                if (cov[at] == 0 || (columnFlags && columnFlags[at] == 0))
                    continue;
                uint16_t v = all[static_cast<size_t>(at)];
                if (whole[static_cast<size_t>(at)] || convolveAt(plane + at, cov + at, mask + at, stride, channel, v))
                    out[at] = sharpen ? finish(plane[at], v) : v;
            }
            continue;
        }
        // Flags vary only by column; a zero flag in the eight keeps those.
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(all.data() + x));
        if (sharpen) {
            // 2S - B clamped, the source kept where equal.
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
            b = _mm_subs_epu16(_mm_adds_epu16(s, _mm_subs_epu16(s, b)), _mm_subs_epu16(b, s));
        }
        if (flagBits == 0x0101010101010101ull) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), b);
            continue;
        }
        uint16_t lanes[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), b);
        for (int i = 0; i < 8; ++i)
            if (columnFlags[x + i] != 0)
                out[x + i] = lanes[i];
    }
#endif
    for (; x < count; ++x) {
        if (cov[x] == 0 || (columnFlags && columnFlags[x] == 0))
            continue;
        uint16_t v = all[static_cast<size_t>(x)];
        if (whole[static_cast<size_t>(x)] || convolveAt(plane + x, cov + x, mask + x, stride, channel, v))
            out[x] = sharpen ? finish(plane[x], v) : v;
    }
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
// Division by d as a multiply and a shift, exact for dividends below 2^24:
// the blends of two samples over up to 256 steps; longer ones divide.
struct SmallDivisor {
    explicit SmallDivisor(uint32_t divisor) : d(divisor)
    {
        int l = 0;
        while ((uint32_t{1} << l) < d)
            ++l;
        shift = 24 + l;
        magic = ((uint64_t{1} << shift) + d - 1) / d;
    }
    uint32_t operator()(uint32_t v) const
    {
        return d <= 256 ? static_cast<uint32_t>((v * magic) >> shift) : v / d;
    }
    uint32_t d;
    uint64_t magic;
    int shift;
};

void fillBetween(uint16_t& out, uint32_t a, bool haveA, uint32_t b, bool haveB, int k, int n, const SmallDivisor& divide)
{
    if (haveA && haveB)
        out = static_cast<uint16_t>(divide(b * static_cast<uint32_t>(k + 1) + a * static_cast<uint32_t>(n - k)));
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
    // The summed form goes with the kernel it was made from, on grids of up
    // to four (wider ones sum fewer columns than it would).
    const bool quarter = quarter_ && sx <= 4 && quarterKernel_ == kernel;
    const SmallDivisor acrossColumns(static_cast<uint32_t>(sx)), acrossRows(static_cast<uint32_t>(sy));
    auto computeRow = [&](uint16_t* plane, uint16_t* out, int channel) {
        if (quarter && sx == 1) {
            quarterStore(plane, coverage, sourceMask, strideArg, channel, count, columnFlags, whole, out);
            return;
        }
        if (quarter)
            quarterValues(plane, coverage, sourceMask, strideArg, channel, count, sx, columnFlags, whole,
                          values.data(), has.data());
        else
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
                                    sx - 1, acrossColumns);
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
                        fillBetween(row[x], above[x], aboveCov[x] != 0, out[x], coverage[x] != 0, k, sy - 1,
                                    acrossRows);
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
