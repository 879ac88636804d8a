#include "filters/framework/FilterMatrix.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    taps_.clear();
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
    buildTaps();
}

void Pinsel::FilterMatrix::buildTaps()
{
    taps_.clear();
    tapRows_.clear();
    tapRowStarts_.clear();
    tapsKernel_ = kernel;
    tapsWeight_ = 0;
    if (static_cast<int>(kernel.size()) != cells)
        return;
    int64_t reach = 0;
    for (int j = 0; j < rows; ++j) {
        bool onRow = false;
        for (int i = 0; i < columns; ++i) {
            const int w = kernel[static_cast<size_t>(j) * columns + i];
            if (w == 0)
                continue;
            if (!onRow)
                tapRowStarts_.push_back(static_cast<int>(taps_.size()));
            if (taps_.empty() || i - kLeft < tapLeft_)
                tapLeft_ = i - kLeft;
            if (taps_.empty() || i - kLeft > tapRight_)
                tapRight_ = i - kLeft;
            taps_.push_back({j - kTop, i - kLeft, w});
            tapsWeight_ += w;
            reach += w < 0 ? -w : w;
            onRow = true;
        }
        if (onRow)
            tapRows_.push_back(j - kTop);
    }
    tapRowStarts_.push_back(static_cast<int>(taps_.size()));
    tapsReach_ = reach;
    // The row sums are 32-bit: kernels whose sums may not fit keep the
    // per-pixel form alone.
    if (reach * 0xFFFF > INT32_MAX)
        taps_.clear();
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
    else if (exactDivision && s >= 0 && s <= UINT32_MAX && d <= UINT32_MAX)
        r = static_cast<uint32_t>(s) / static_cast<uint32_t>(d);   // the same quotient, a shorter division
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
    if (tapsReady()) {
        // The same cells in the same order, without the zero weights.
        for (const Tap& t : taps_) {
            const long at = static_cast<long>(t.dy) * stride + t.dx;
            if (cov[at] == 0 || (!maskPlane && mask[at] == 0))
                continue;
            S += static_cast<int64_t>(t.w) * plane[at];
            W += t.w;
        }
        return finishSum(S, W, channel, out);
    }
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
    return finishSum(S, W, channel, out);
}

inline uint16_t Pinsel::FilterMatrix::storedValue(int64_t v, int channel) const
{
    if (offsetPerChannel)
        v += channel < 0 ? maskOffset
                         : (channel < static_cast<int>(channelOffsets.size()) ? channelOffsets[channel] : 0);
    v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
    uint16_t r = static_cast<uint16_t>(v);
    r = static_cast<uint16_t>((r & 0xFFFE) | (r >> 15));
    if (invertResult)
        r = static_cast<uint16_t>(~r);
    return r;
}

bool Pinsel::FilterMatrix::finishSum(int64_t S, int64_t W, int channel, uint16_t& out) const
{
    int64_t v;
    if (divisorMode == 1 && W != total) {
        if (W == 0)
            return false;
        v = S / W;
    } else {
        v = scaleSum(S);
    }
    out = storedValue(v, channel);
    return true;
}

namespace {

// acc[k] += the sum of w * source over the taps of one kernel row, for n
// consecutive samples, in 32-bit sums (wrap-around exact, see buildTaps).
// Two taps at a time go through one 16-bit multiply-add: the samples as
// signed values (less 32768), and 32768 times the pair's weights added
// back; a last single tap is made of the product's 16-bit halves. The
// running sums stay in registers across the row's taps.
template <class Tap>
void sumRowTaps(const uint16_t* plane, int stride, const Tap* taps, int count, uint32_t* acc, int n)
{
    int k = 0;
#if defined(__SSE2__)
    uint32_t back = 0;
    for (int t = 0; t + 1 < count; t += 2)
        back += 32768u * static_cast<uint32_t>(taps[t].w + taps[t + 1].w);
    const __m128i backs = _mm_set1_epi32(static_cast<int>(back));
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    for (; k + 8 <= n; k += 8) {
        __m128i a = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + k)), backs);
        __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + k + 4)), backs);
        int t = 0;
        for (; t + 1 < count; t += 2) {
            const Tap& t0 = taps[t];
            const Tap& t1 = taps[t + 1];
            const uint16_t* p0 = plane + static_cast<long>(t0.dy) * stride + t0.dx + k;
            const uint16_t* p1 = plane + static_cast<long>(t1.dy) * stride + t1.dx + k;
            const __m128i v0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0)), flip);
            const __m128i v1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p1)), flip);
            const __m128i w = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(t1.w)) << 16) |
                                                              static_cast<uint16_t>(t0.w)));
            a = _mm_add_epi32(a, _mm_madd_epi16(_mm_unpacklo_epi16(v0, v1), w));
            b = _mm_add_epi32(b, _mm_madd_epi16(_mm_unpackhi_epi16(v0, v1), w));
        }
        if (t < count) {
            const Tap& tap = taps[t];
            const uint16_t* p = plane + static_cast<long>(tap.dy) * stride + tap.dx + k;
            const __m128i w = _mm_set1_epi16(static_cast<short>(tap.w < 0 ? -tap.w : tap.w));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = _mm_mullo_epi16(v, w), hi = _mm_mulhi_epu16(v, w);
            const __m128i pa = _mm_unpacklo_epi16(lo, hi), pb = _mm_unpackhi_epi16(lo, hi);
            if (tap.w > 0) {
                a = _mm_add_epi32(a, pa);
                b = _mm_add_epi32(b, pb);
            } else {
                a = _mm_sub_epi32(a, pa);
                b = _mm_sub_epi32(b, pb);
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k + 4), b);
    }
#endif
    for (int t = 0; t < count; ++t) {
        const Tap& tap = taps[t];
        const uint16_t* p = plane + static_cast<long>(tap.dy) * stride + tap.dx;
        const uint32_t w = static_cast<uint32_t>(tap.w < 0 ? -tap.w : tap.w);
        for (int j = k; j < n; ++j)
            acc[j] += tap.w > 0 ? w * p[j] : 0u - w * p[j];
    }
}

} // namespace

void Pinsel::FilterMatrix::wholeWindows(const uint16_t* cov, const uint16_t* mask, int stride, bool maskPlane,
                                        int count, int step, std::vector<uint8_t>& whole) const
{
    const int n = count <= 0 ? 0 : (count - 1) / step + 1;
    whole.assign(static_cast<size_t>(n), 0);
    if (!tapsReady() || n == 0)
        return;
    // Columns count - 1 + span of the rows with weights: a column is bad
    // when one of those rows has no coverage (or a mask of 0) there; a
    // sample's window is whole when its span holds no bad column.
    const int span = tapRight_ - tapLeft_ + 1;
    const int width = count - 1 + span;
    std::vector<uint8_t> bad(static_cast<size_t>(width), 0);
    for (int dy : tapRows_) {
        const long at = static_cast<long>(dy) * stride + tapLeft_;
        const uint16_t* c = cov + at;
        if (maskPlane) {
            for (int i = 0; i < width; ++i)
                bad[i] |= c[i] == 0;
        } else {
            const uint16_t* m = mask + at;
            for (int i = 0; i < width; ++i)
                bad[i] |= (c[i] == 0) | (m[i] == 0);
        }
    }
    if (step == 1 && span <= 16) {
        // Short windows: the bad columns of each, or-ed across its span.
        uint8_t* w = whole.data();
        for (int k = 0; k < n; ++k)
            w[k] = bad[static_cast<size_t>(k)];
        for (int d = 1; d < span; ++d) {
            const uint8_t* b = bad.data() + d;
            for (int k = 0; k < n; ++k)
                w[k] |= b[k];
        }
        for (int k = 0; k < n; ++k)
            w[k] ^= 1;
        return;
    }
    std::vector<int32_t> before(static_cast<size_t>(width) + 1, 0);
    for (int i = 0; i < width; ++i)
        before[i + 1] = before[i] + bad[i];
    for (int k = 0; k < n; ++k) {
        const int x = k * step;
        whole[k] = before[x + span] == before[x];
    }
}

void Pinsel::FilterMatrix::convolveRow(const uint16_t* plane, const uint16_t* cov, const uint16_t* mask, int stride,
                                       int channel, int count, int step, const uint8_t* columnFlags,
                                       const std::vector<uint8_t>& whole, uint16_t* values, uint8_t* has) const
{
    const int n = count <= 0 ? 0 : (count - 1) / step + 1;
    bool anyWhole = false;
    for (int k = 0; k < n && !anyWhole; ++k)
        anyWhole = whole[k] != 0;
    // Every sample's sum, weight by weight; 32-bit wrap-around is exact
    // since the true sums fit (buildTaps). Products of two 16-bit values
    // map to 16-bit vector multiplies.
    std::vector<uint32_t> sums;
    if (anyWhole) {
        sums.assign(static_cast<size_t>(n), 0);
        uint32_t* acc = sums.data();
        // A plane holding one value under every window (the mask of an
        // opaque layer) sums to that value times the weights.
        const int width = count - 1 + tapRight_ - tapLeft_ + 1;
        const uint16_t first = plane[static_cast<long>(tapRows_.front()) * stride + tapLeft_];
        bool flat = true;
        for (size_t r = 0; r < tapRows_.size() && flat; ++r) {
            const uint16_t* p = plane + static_cast<long>(tapRows_[r]) * stride + tapLeft_;
            for (int i = 0; i < width && flat; ++i)
                flat = p[i] == first;
        }
        if (flat) {
            const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(first) * tapsWeight_);
            for (int k = 0; k < n; ++k)
                acc[k] = v;
        } else if (step <= 4) {
            // Every sample of the span in vector sums, then every step-th:
            // cheaper than strided sums for short steps.
            const int span = (n - 1) * step + 1;
            std::vector<uint32_t> all;
            uint32_t* into = acc;
            if (step > 1) {
                all.assign(static_cast<size_t>(span), 0);
                into = all.data();
            }
            for (size_t r = 0; r + 1 < tapRowStarts_.size(); ++r)
                sumRowTaps(plane, stride, taps_.data() + tapRowStarts_[r], tapRowStarts_[r + 1] - tapRowStarts_[r],
                           into, span);
            if (step > 1)
                for (int k = 0; k < n; ++k)
                    acc[k] = all[static_cast<size_t>(k) * step];
        } else {
            for (const Tap& t : taps_) {
                const uint16_t* p = plane + static_cast<long>(t.dy) * stride + t.dx;
                const uint32_t w = static_cast<uint32_t>(t.w < 0 ? -t.w : t.w);
                for (int k = 0; k < n; ++k) {
                    const uint32_t q = w * p[static_cast<long>(k) * step];
                    acc[k] += t.w > 0 ? q : 0u - q;
                }
            }
        }
    }
    // scaleSum for whole windows with the divisor taken once: the exact
    // division of a non-negative sum as a multiply by a rounded-up
    // reciprocal and a shift, exact for every dividend below 2^31 (the
    // sums are 32-bit).
    int64_t d = 1;
    bool negate = false;
    divisor(d, negate);
    const bool scaled = anyWhole && !(divisorMode == 1 && tapsWeight_ != total);
    uint64_t magic = 0;
    int shift = 0;
    if (scaled && exactDivision && d > 2) {
        int l = 0;
        while ((int64_t{1} << l) < d)
            ++l;
        shift = 31 + l;
        magic = ((uint64_t{1} << shift) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    }
    const int64_t reciprocal = d > 2 ? static_cast<int64_t>((uint64_t{1} << 32) / static_cast<uint64_t>(d)) : 0;
    auto scale = [&](int64_t sum) {
        int64_t r;
        if (d == 1)
            r = sum;
        else if (d == 2)
            r = sum >> 1;
        else if (exactDivision)
            r = sum >= 0 ? static_cast<int64_t>((static_cast<uint64_t>(sum) * magic) >> shift) : -((-sum + d - 1) / d);
        else
            r = (sum * reciprocal) >> 32;
        return negate ? -r : r;
    };
    // Every sample as a whole window first, in one tight loop; the others
    // are put right below.
    if (scaled)
        for (int k = 0; k < n; ++k)
            values[k] = storedValue(scale(static_cast<int32_t>(sums[k])), channel);
    for (int k = 0; k < n; ++k) {
        const int x = k * step;
        has[k] = 0;
        if (cov[x] == 0 || (columnFlags && columnFlags[x] == 0))
            continue;
        if (whole[k] && scaled)
            has[k] = 1;
        else if (whole[k])
            has[k] = finishSum(static_cast<int32_t>(sums[k]), tapsWeight_, channel, values[k]);
        else
            has[k] = convolveAt(plane + x, cov + x, mask + x, stride, channel, values[k]);
    }
}

namespace {

#if defined(__SSE2__)
// floor(a * r / 2^32) for signed 32-bit a and 0 <= r < 2^31, four lanes:
// the unsigned product's high half, less r where a is negative.
inline __m128i mulHighSigned(__m128i a, __m128i r)
{
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(a, r), 32);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), r);
    const __m128i high = _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
    return _mm_sub_epi32(high, _mm_and_si128(_mm_srai_epi32(a, 31), r));
}
#endif

// Kernels up to this many weights go through the eight-sample form.
constexpr size_t kShortKernel = 64;

} // namespace

void Pinsel::FilterMatrix::convolveStore(const uint16_t* plane, const uint16_t* cov, const uint16_t* mask,
                                         int stride, int channel, int count, const uint8_t* columnFlags,
                                         const std::vector<uint8_t>& whole, uint16_t* out,
                                         std::vector<uint16_t>& values, std::vector<uint8_t>& has) const
{
    int k = 0;
#if defined(__SSE2__)
    int64_t d = 1;
    bool negate = false;
    divisor(d, negate);
    const int64_t offset = !offsetPerChannel ? 0
                           : channel < 0     ? maskOffset
                           : channel < static_cast<int>(channelOffsets.size()) ? channelOffsets[channel]
                                                                                : 0;
    // Every value on the way stays in 32 bits: the sum's magnitude is at
    // most the weights' reach times 0xFFFF, the scaled one no more, and the
    // offset and the clamp's 32768 are added to that.
    const bool eight = tapsReady() && taps_.size() <= kShortKernel && !(exactDivision && d > 2) &&
                       tapsReach_ * 0xFFFF + 32768 + (offset < 0 ? -offset : offset) <= INT32_MAX;
    if (eight) {
        // The taps in pairs, each pair one 16-bit multiply-add of the
        // samples less 32768 (32768 times the weights added back); a last
        // single tap pairs with itself at weight 0.
        struct Pair {
            long a, b;
            __m128i w;
        };
        Pair pairs[(kShortKernel + 1) / 2];
        int pairCount = 0;
        uint32_t back = 0;
        for (size_t t = 0; t < taps_.size(); t += 2) {
            const Tap& t0 = taps_[t];
            const Tap& t1 = t + 1 < taps_.size() ? taps_[t + 1] : t0;
            const int32_t w1 = t + 1 < taps_.size() ? t1.w : 0;
            pairs[pairCount++] = {static_cast<long>(t0.dy) * stride + t0.dx, static_cast<long>(t1.dy) * stride + t1.dx,
                                  _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(w1)) << 16) |
                                                                  static_cast<uint16_t>(t0.w)))};
            back += 32768u * static_cast<uint32_t>(t0.w + w1);
        }
        const __m128i backs = _mm_set1_epi32(static_cast<int>(back));
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        const __m128i reciprocal =
            _mm_set1_epi32(d > 2 ? static_cast<int>((uint64_t{1} << 32) / static_cast<uint64_t>(d)) : 0);
        const __m128i offsets = _mm_set1_epi32(static_cast<int>(offset - 32768));
        const __m128i keep = _mm_set1_epi16(static_cast<short>(0xFFFE));
        const __m128i inverse = _mm_set1_epi16(invertResult ? static_cast<short>(0xFFFF) : 0);
        const __m128i zero = _mm_setzero_si128();
        for (; k + 8 <= count; k += 8) {
            __m128i a = backs, b = backs;
            const uint16_t* p = plane + k;
            for (int i = 0; i < pairCount; ++i) {
                const Pair& q = pairs[i];
                const __m128i v0 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q.a)), flip);
                const __m128i v1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q.b)), flip);
                a = _mm_add_epi32(a, _mm_madd_epi16(_mm_unpacklo_epi16(v0, v1), q.w));
                b = _mm_add_epi32(b, _mm_madd_epi16(_mm_unpackhi_epi16(v0, v1), q.w));
            }
            if (d == 2) {
                a = _mm_srai_epi32(a, 1);
                b = _mm_srai_epi32(b, 1);
            } else if (d > 2) {
                a = mulHighSigned(a, reciprocal);
                b = mulHighSigned(b, reciprocal);
            }
            if (negate) {
                a = _mm_sub_epi32(zero, a);
                b = _mm_sub_epi32(zero, b);
            }
            // Offset, then clamped to 0..0xFFFF through a signed saturating
            // pack of the values less 32768.
            __m128i r = _mm_xor_si128(_mm_packs_epi32(_mm_add_epi32(a, offsets), _mm_add_epi32(b, offsets)), flip);
            r = _mm_or_si128(_mm_and_si128(r, keep), _mm_srli_epi16(r, 15));
            r = _mm_xor_si128(r, inverse);
            // Stored at once when all eight are whole, covered and flagged.
            uint64_t wholeBits, flagBits = 0x0101010101010101ull;
            std::memcpy(&wholeBits, whole.data() + k, 8);
            if (columnFlags)
                std::memcpy(&flagBits, columnFlags + k, 8);
            const int uncovered =
                _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + k)), zero));
            if (wholeBits == 0x0101010101010101ull && flagBits == 0x0101010101010101ull && uncovered == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), r);
                continue;
            }
            uint16_t lanes[8];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), r);
            for (int i = 0; i < 8; ++i) {
                const int x = k + i;
                uint16_t v;
                if (cov[x] == 0 || (columnFlags && columnFlags[x] == 0))
                    out[x] = plane[x];
                else if (whole[static_cast<size_t>(x)])
                    out[x] = lanes[i];
                else
                    out[x] = convolveAt(plane + x, cov + x, mask + x, stride, channel, v) ? v : plane[x];
            }
        }
        // The last few, one at a time.
        for (; k < count; ++k) {
            uint16_t v;
            out[k] = cov[k] != 0 && (!columnFlags || columnFlags[k] != 0) &&
                             convolveAt(plane + k, cov + k, mask + k, stride, channel, v)
                         ? v
                         : plane[k];
        }
        return;
    }
#endif
    convolveRow(plane, cov, mask, stride, channel, count, 1, columnFlags, whole, values.data(), has.data());
    for (int x = k; x < count; ++x)
        out[x] = has[static_cast<size_t>(x)] ? values[static_cast<size_t>(x)] : plane[x];
}

bool Pinsel::FilterMatrix::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&,
                                         uint16_t* coverage, int channels, uint16_t* const* source,
                                         uint16_t* sourceMask, uint16_t* const* destination,
                                         uint16_t* destinationMask, const uint8_t* columnFlags)
{
    if (kernel.empty())
        return false;
    const int kind = kernelMergeKind;
    std::vector<uint8_t> whole, has(static_cast<size_t>(count > 0 ? count : 0));
    std::vector<uint16_t> values(has.size());
    // Laying over (5) merges the channels and the mask as kind 1 does.
    if (kind == 1 || kind == 2 || kind == 5) {
        wholeWindows(coverage, sourceMask, strideArg, false, count, 1, whole);
        for (int c = 0; c < channels; ++c)
            convolveStore(source[c], coverage, sourceMask, strideArg, c, count, columnFlags, whole, destination[c],
                          values, has);
    }
    if (kind == 3 || kind == 1 || kind == 5) {
        wholeWindows(coverage, sourceMask, strideArg, true, count, 1, whole);
        convolveStore(sourceMask, coverage, sourceMask, strideArg, -1, count, columnFlags, whole, destinationMask,
                      values, has);
    }
    return true;
}

} // namespace QV
