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
    if (sum != total || total <= 2 || total * 0xFFFF > INT32_MAX || reachX > kQuarterReach || reachY > kQuarterReach)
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
        for (const QuarterTap& t : quarterTaps_)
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
    // Columns in blocks that keep the column sums in the first-level cache.
    constexpr int kBlock = 512;
    const int rx = quarterX_, ry = quarterY_;
    const int width = kBlock + 2 * rx;
    const int columnCount = rx + 1;
    thread_local std::vector<uint32_t> scratch;
    if (scratch.size() < static_cast<size_t>(width) * columnCount)
        scratch.resize(static_cast<size_t>(width) * columnCount);
    uint32_t* sums = scratch.data();
    const uint64_t magic = quarterMagic_;
    const int shift = quarterShift_;
    auto stored = [&](uint32_t s) {
        const uint32_t q = static_cast<uint32_t>((static_cast<uint64_t>(s) * magic) >> shift);
        return static_cast<uint16_t>((q & 0xFFFE) | (q >> 15));
    };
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
        const uint16_t v = stored(static_cast<uint32_t>(first) * static_cast<uint32_t>(total));
        for (int x = 0; x < n; ++x)
            out[x] = v;
        return;
    }
    for (int x0 = 0; x0 < n; x0 += kBlock) {
        const int m = n - x0 < kBlock ? n - x0 : kBlock;
        const int w = m + 2 * rx;
        const uint16_t* base = plane + x0 - rx;
        int i = 0;
#if defined(__SSE2__)
        {
            const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
            const __m128i zero = _mm_setzero_si128();
            __m128i lo[kQuarterReach + 1], hi[kQuarterReach + 1];
            for (; i + 8 <= w; i += 8) {
                for (int b : quarterRows_) {
                    const __m128i v0 =
                        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i - static_cast<long>(b) * stride)), flip);
                    const __m128i v1 =
                        b == 0 ? zero
                               : _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + static_cast<long>(b) * stride)), flip);
                    lo[b] = _mm_unpacklo_epi16(v0, v1);
                    hi[b] = _mm_unpackhi_epi16(v0, v1);
                }
                for (int a : quarterSummed_) {
                    __m128i sa = _mm_set1_epi32(static_cast<int>(quarterBacks_[a]));
                    __m128i sb = sa;
                    for (int t = quarterStarts_[a]; t < quarterStarts_[a + 1]; ++t) {
                        const QuarterTap& q = quarterTaps_[t];
                        const __m128i pw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q.pairs));
                        sa = _mm_add_epi32(sa, _mm_madd_epi16(lo[q.b], pw));
                        sb = _mm_add_epi32(sb, _mm_madd_epi16(hi[q.b], pw));
                    }
                    uint32_t* c = sums + static_cast<size_t>(a) * width + i;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(c), sa);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(c + 4), sb);
                }
            }
        }
#endif
        for (; i < w; ++i)
            for (int a : quarterSummed_) {
                uint32_t s = 0;
                for (int t = quarterStarts_[a]; t < quarterStarts_[a + 1]; ++t) {
                    const QuarterTap& q = quarterTaps_[t];
                    const uint32_t wt = q.pairs[0] & 0xFFFF;
                    const long off = static_cast<long>(q.b) * stride;
                    s += wt * (q.b == 0 ? base[i] : static_cast<uint32_t>(base[i - off]) + base[i + off]);
                }
                sums[static_cast<size_t>(a) * width + i] = s;
            }
        // Output x0 + j reads column a's sums at j + rx - a and j + rx + a.
        const uint32_t* centre = sums + rx;
        int j = 0;
#if defined(__SSE2__)
        {
            const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
            const __m128i bias = _mm_set1_epi32(32768);
            const __m128i keep = _mm_set1_epi16(static_cast<short>(0xFFFE));
            const __m128i high = _mm_set_epi32(-1, 0, -1, 0);
            const __m128i mul = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(magic)));
            auto divide = [&](__m128i s) {
                const __m128i even = _mm_srli_epi64(_mm_mul_epu32(s, mul), shift);
                const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(s, 32), mul), shift - 32);
                return _mm_or_si128(even, _mm_and_si128(odd, high));
            };
            for (; j + 8 <= m; j += 8) {
                __m128i sa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + j));
                __m128i sb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + j + 4));
                for (int a : quarterColumns_) {
                    const uint32_t* c = centre + static_cast<size_t>(a) * width + j;
                    sa = _mm_add_epi32(sa, _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c - a)),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + a))));
                    sb = _mm_add_epi32(sb, _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 4 - a)),
                                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 4 + a))));
                }
                // The quotients are at most 0xFFFF: packed as signed less 32768.
                __m128i r = _mm_xor_si128(
                    _mm_packs_epi32(_mm_sub_epi32(divide(sa), bias), _mm_sub_epi32(divide(sb), bias)), flip);
                r = _mm_or_si128(_mm_and_si128(r, keep), _mm_srli_epi16(r, 15));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x0 + j), r);
            }
        }
#endif
        for (; j < m; ++j) {
            uint32_t s = centre[j];
            for (int a : quarterColumns_) {
                const uint32_t* c = centre + static_cast<size_t>(a) * width + j;
                s += c[-a] + c[a];
            }
            out[x0 + j] = stored(s);
        }
    }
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
