/*
 * Resamples rows of 16-bit channels, with an optional mask that is scaled along and may weight the
 * colours. A table gives each destination sample its source index and weight; scaleRow then
 * averages spans when reducing and interpolates pairs otherwise. Both kernels read samples through
 * a callback at(c, k), where channel -1 is the mask, so the same code serves rows and columns.
 * Vertical reductions use an accumulator: reset, one add per source row, then finish. Whole
 * factors have their own forms in 32-bit sums.
 */
#include "engine/tiles/scale/ScaleRows.h"

#include <algorithm>
#include <cstddef>

namespace QV {

void ScaleTable::build(int d, int s)
{
    // The extra entry lets scaleRow read t[x + 1] for the last destination sample too.
    allocate(d + 1);
    for (int i = 0; i < d; ++i) {
        ScaleEntry& e = entries[static_cast<std::size_t>(i)];
        if (d == s) {
            e = {i, 256};
            continue;
        }
        // Enlarging maps the first and last samples onto each other: 3 to 5 puts i = 1 at 1 * 2 /
        // 4 = 0.5, index 0 and weight 128, and the last entry at index 2 with weight 256, so no
        // sample past the end is needed. Reducing divides the source evenly: 5 to 2 puts i = 1 at
        // 2.5, index 2 and weight 128.
        long double p;
        if (d > s)
            p = d > 1 ? static_cast<long double>(i) * (s - 1) / (d - 1) : 0.0L;
        else
            p = static_cast<long double>(i) * s / d;
        const int32_t whole = static_cast<int32_t>(p);
        // The weight is the part of the sample still ahead of the position, 1 to 256, since the
        // truncated fraction is at most 255.
        e = {whole, 256 - static_cast<int32_t>((p - whole) * 256)};
    }
    // Weight 0 makes the last span end on the final source sample with 256 - 0, its full weight.
    entries[static_cast<std::size_t>(d)] = {s - 1, 0};
}

namespace {

// Maps a 16-bit mask to 0..65536.
inline uint32_t scaleMaskWide(uint32_t m) { return m + (m >> 15); }

// The quotient of the sums; narrow sums (spans of a few hundred samples)
// divide in 32 bits, which gives the same quotient faster.
inline uint16_t scaleQuotient(uint64_t sum, uint64_t weights)
{
    // The OR has a high bit set when either operand has one, so one test covers both. Callers rule
    // out weights of 0 beforehand.
    if ((sum | weights) <= UINT32_MAX)
        return static_cast<uint16_t>(static_cast<uint32_t>(sum) / static_cast<uint32_t>(weights));
    return static_cast<uint16_t>(sum / weights);
}

// Sample 0 alone, the mask's and every channel's (0 under a zero mask when
// the colours are weighted).
template <class At>
void scaleFirstSample(const ScaleRowSet& out, int x, At at, const ScaleRowSet& shape)
{
    // Without a mask row the mask counts as full, so out.mask gets 0xFFFF here and no colour is
    // zeroed.
    const uint16_t m = shape.mask ? at(-1, 0) : 0xFFFF;
    if (out.mask)
        out.mask[x] = m;
    for (int c = 0; c < out.count; ++c)
        out.channels[c][x] = shape.weighted && m == 0 ? 0 : at(c, 0);
}

// The shared rule of both averages: sample k of n, read through at(k),
// weighs weightOf(k); the mask (when any) averages plainly and weights the
// colours.
template <class At, class WeightOf>
void scaleAverageSamples(const ScaleRowSet& out, int x, int n, At at, WeightOf weightOf, const ScaleRowSet& shape)
{
    // A single sample is copied and its weight ignored.
    if (n == 1) {
        scaleFirstSample(out, x, at, shape);
        return;
    }
    uint64_t total = 0, maskSum = 0;
    for (int k = 0; k < n; ++k) {
        total += static_cast<uint64_t>(weightOf(k));
        if (shape.mask)
            maskSum += static_cast<uint64_t>(weightOf(k)) * at(-1, k);
    }
    if (out.mask)
        out.mask[x] = total ? scaleQuotient(maskSum, total) : 0;
    for (int c = 0; c < out.count; ++c) {
        uint64_t sum = 0, weights = 0;
        for (int k = 0; k < n; ++k) {
            uint64_t w = static_cast<uint64_t>(weightOf(k));
            // Needs a mask row whenever weighted is set, as at(-1, k) is read without a test. A
            // full mask widens to 65536 and keeps w unchanged; 32768 widens to 32769 and turns 256
            // into 128.
            if (shape.weighted)
                w = (scaleMaskWide(at(-1, k)) * w) >> 16;
            sum += w * at(c, k);
            weights += w;
        }
        // The weights can add up to 0 under a nonzero mask: 255 at weight 256 gives 65280 >> 16 =
        // 0. The channel is then 0 instead of a division by zero.
        out.channels[c][x] = weights ? scaleQuotient(sum, weights) : 0;
    }
}

// The interpolation of two samples of every channel and the mask.
template <class At>
void scaleInterpolateSamples(const ScaleRowSet& out, int x, int w, At at, const ScaleRowSet& shape)
{
    if (w >= 256) {   // the second sample is not needed (and may not exist)
        scaleFirstSample(out, x, at, shape);
        return;
    }
    if (!shape.mask) {
        for (int c = 0; c < out.count; ++c)
            out.channels[c][x] = interpolatePair(at(c, 0), at(c, 1), w);
        return;
    }
    const uint16_t m0 = at(-1, 0), m1 = at(-1, 1);
    // Equal masks would weight both samples alike, so the plain interpolation serves; only a zero
    // mask still has to clear weighted colours.
    if (m0 == m1) {
        if (out.mask)
            out.mask[x] = m0;
        for (int c = 0; c < out.count; ++c)
            out.channels[c][x] = shape.weighted && m0 == 0 ? 0 : interpolatePair(at(c, 0), at(c, 1), w);
        return;
    }
    if (out.mask)
        out.mask[x] = interpolatePair(m0, m1, w);
    if (!shape.weighted) {
        for (int c = 0; c < out.count; ++c)
            out.channels[c][x] = interpolatePair(at(c, 0), at(c, 1), w);
        return;
    }
    // Each sample's share is its distance weight times its mask. With masks 65535 and 0 and w =
    // 128, k0 = 128 and k1 = 0: the colour is exactly the first sample's, while the mask falls to
    // 32767.
    const uint64_t k0 = (static_cast<uint64_t>(scaleMaskWide(m0)) * static_cast<uint64_t>(w)) >> 16;
    const uint64_t k1 = (static_cast<uint64_t>(scaleMaskWide(m1)) * static_cast<uint64_t>(256 - w)) >> 16;
    for (int c = 0; c < out.count; ++c)
        out.channels[c][x] =
            k0 + k1 ? static_cast<uint16_t>((k0 * at(c, 0) + k1 * at(c, 1)) / (k0 + k1)) : 0;
}

} // namespace

void averageSpan(const ScaleRowSet& in, int a, int b, int firstWeight, int lastWeight, const ScaleRowSet& out,
                 int x)
{
    const auto at = [&](int c, int k) -> uint16_t { return c < 0 ? in.mask[a + k] : in.channels[c][a + k]; };
    const int n = b - a + 1;
    // The ends carry their own weights because neighbouring spans may share those samples.
    const auto weightOf = [&](int k) { return k == 0 ? firstWeight : k == n - 1 ? lastWeight : 256; };
    scaleAverageSamples(out, x, n, at, weightOf, in);
}

void scaleRow(const ScaleTable& t, const ScaleRowSet& in, int sourceLength, const ScaleRowSet& out,
              int destinationLength)
{
    // Equal lengths take the interpolating path, where a weight of 256 in every entry copies the
    // samples.
    if (destinationLength < sourceLength) {
        // A span ends with what the next one leaves of the shared sample. For 5 to 2, the spans
        // are samples 0..2 weighing 256, 256, 128 and samples 2..4 weighing 128, 256, 256, each
        // 640 or 2.5 samples.
        for (int x = 0; x < destinationLength; ++x)
            averageSpan(in, t[x].index, t[x + 1].index, t[x].weight, 256 - t[x + 1].weight, out, x);
        return;
    }
    for (int x = 0; x < destinationLength; ++x) {
        const int i = t[x].index;
        const auto at = [&](int c, int k) -> uint16_t { return c < 0 ? in.mask[i + k] : in.channels[c][i + k]; };
        scaleInterpolateSamples(out, x, t[x].weight, at, in);
    }
}

void ScaleRowAccumulator::reset(int width, int channels, bool mask, bool weighted)
{
    width_ = width;
    channels_ = channels;
    mask_ = mask;
    // Weighting is dropped without a mask, so weighted_ alone tells add that row.mask can be read.
    weighted_ = weighted && mask;
    const std::size_t w = static_cast<std::size_t>(width), wc = w * static_cast<std::size_t>(channels);
    total_.assign(w, 0);
    maskSum_.assign(mask ? w : 0, 0);
    sums_.assign(wc, 0);
    weights_.assign(weighted_ ? wc : 0, 0);
}

// The row must supply the width, channels and mask promised to reset; nothing is checked here.
void ScaleRowAccumulator::add(const ScaleRowSet& row, int weight)
{
    const uint64_t w = static_cast<uint64_t>(weight);
    for (int x = 0; x < width_; ++x) {
        total_[static_cast<std::size_t>(x)] += w;
        uint64_t k = w;
        if (mask_) {
            maskSum_[static_cast<std::size_t>(x)] += w * row.mask[x];
            if (weighted_)
                k = (scaleMaskWide(row.mask[x]) * w) >> 16;
        }
        for (int c = 0; c < channels_; ++c) {
            // Sums lie channel after channel, width_ entries for each.
            const std::size_t i = static_cast<std::size_t>(c) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            sums_[i] += k * row.channels[c][x];
            if (weighted_)
                weights_[i] += k;
        }
    }
}

// Leaves the sums in place, so the next group of rows needs a reset first. Channels of out beyond
// those accumulated are not written.
void ScaleRowAccumulator::finish(const ScaleRowSet& out) const
{
    for (int x = 0; x < width_; ++x) {
        const uint64_t total = total_[static_cast<std::size_t>(x)];
        if (out.mask)
            out.mask[x] = mask_ && total ? scaleQuotient(maskSum_[static_cast<std::size_t>(x)], total) : 0xFFFF;
        for (int c = 0; c < channels_ && c < out.count; ++c) {
            const std::size_t i = static_cast<std::size_t>(c) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            // Unweighted colours share the column's total; weighted ones divide by the mask-scaled
            // weights gathered for them.
            const uint64_t weights = weighted_ ? weights_[i] : total;
            out.channels[c][x] = weights ? scaleQuotient(sums_[i], weights) : 0;
        }
    }
}

int scaleWholeFactor(int d, int s)
{
    // 300 to 100 gives 3; 301 to 100 and equal lengths give 0.
    if (d < 1 || s <= d || s % d != 0)
        return 0;
    const int f = s / d;
    // At 127 samples the largest weighted sum is 127 * 256 * 65535 = 2,130,673,920, still below
    // 2^31.
    return f <= kScaleWholeMaxFactor ? f : 0;
}

namespace {

// The quotient where the divisor may be 0 (then 0). Sums stay below 2^31.
inline uint16_t wholeQuotient(uint32_t sum, uint32_t weights)
{
    return weights ? static_cast<uint16_t>(sum / weights) : 0;
}

} // namespace

// Reads d * f samples of each row, so f must be the exact factor of the two lengths.
void scaleRowWhole(const ScaleRowSet& in, int f, const ScaleRowSet& out, int d)
{
    // Every sample of a span weighs 256, so the mask and unweighted colours
    // are plain means; weighted colours weigh each sample by its mask.
    const uint32_t uf = static_cast<uint32_t>(f);
    if (in.mask) {
        for (int x = 0; x < d; ++x) {
            const uint16_t* m = in.mask + static_cast<std::ptrdiff_t>(x) * f;
            uint32_t sum = 0;
            for (int j = 0; j < f; ++j)
                sum += m[j];
            if (out.mask)
                out.mask[x] = static_cast<uint16_t>(sum / uf);
        }
    } else if (out.mask) {
        std::fill(out.mask, out.mask + d, static_cast<uint16_t>(0));   // as scaleRow: no mask sums
    }
    const bool weighted = in.weighted && in.mask;
    for (int c = 0; c < out.count; ++c) {
        const uint16_t* row = in.channels[c];
        uint16_t* o = out.channels[c];
        if (!weighted) {
            // For two samples the shift equals the division by f.
            if (f == 2) {
                for (int x = 0; x < d; ++x)
                    o[x] = static_cast<uint16_t>((static_cast<uint32_t>(row[2 * x]) + row[2 * x + 1]) >> 1);
                continue;
            }
            for (int x = 0; x < d; ++x) {
                const uint16_t* v = row + static_cast<std::ptrdiff_t>(x) * f;
                uint32_t sum = 0;
                for (int j = 0; j < f; ++j)
                    sum += v[j];
                o[x] = static_cast<uint16_t>(sum / uf);
            }
            continue;
        }
        for (int x = 0; x < d; ++x) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * f;
            uint32_t sum = 0, weights = 0;
            for (int j = 0; j < f; ++j) {
                // Equals the general form's (mask * 256) >> 16, which keeps the results identical;
                // the weight is at most 256.
                const uint32_t k = scaleMaskWide(in.mask[at + j]) >> 8;
                sum += k * row[at + j];
                weights += k;
            }
            o[x] = wholeQuotient(sum, weights);
        }
    }
}

// Starts a new group of rows; rows_ must return to 0 because it is the divisor of the mask and of
// unweighted colours.
void ScaleWholeAccumulator::reset(int width, int channels, bool mask, bool weighted)
{
    width_ = width;
    channels_ = channels;
    rows_ = 0;
    mask_ = mask;
    weighted_ = weighted && mask;
    const std::size_t w = static_cast<std::size_t>(width), wc = w * static_cast<std::size_t>(channels);
    maskSum_.assign(mask ? w : 0, 0);
    sums_.assign(wc, 0);
    weights_.assign(weighted_ ? wc : 0, 0);
}

void ScaleWholeAccumulator::add(const ScaleRowSet& row)
{
    // More than kScaleWholeMaxFactor rows between resets would break the bound that keeps the sums
    // in 32 bits.
    ++rows_;
    const std::size_t w = static_cast<std::size_t>(width_);
    if (mask_)
        for (std::size_t x = 0; x < w; ++x)
            maskSum_[x] += row.mask[x];
    for (int c = 0; c < channels_; ++c) {
        uint32_t* sums = sums_.data() + static_cast<std::size_t>(c) * w;
        const uint16_t* v = row.channels[c];
        if (!weighted_) {
            for (std::size_t x = 0; x < w; ++x)
                sums[x] += v[x];
            continue;
        }
        uint32_t* weights = weights_.data() + static_cast<std::size_t>(c) * w;
        for (std::size_t x = 0; x < w; ++x) {
            const uint32_t k = scaleMaskWide(row.mask[x]) >> 8;
            sums[x] += k * v[x];
            weights[x] += k;
        }
    }
}

void ScaleWholeAccumulator::finish(const ScaleRowSet& out) const
{
    const std::size_t w = static_cast<std::size_t>(width_);
    if (out.mask) {
        // With no mask or no rows the output mask is full; colours without rows come out as 0
        // through wholeQuotient.
        if (mask_ && rows_)
            for (std::size_t x = 0; x < w; ++x)
                out.mask[x] = static_cast<uint16_t>(maskSum_[x] / rows_);
        else
            std::fill(out.mask, out.mask + w, static_cast<uint16_t>(0xFFFF));
    }
    for (int c = 0; c < channels_ && c < out.count; ++c) {
        const uint32_t* sums = sums_.data() + static_cast<std::size_t>(c) * w;
        uint16_t* o = out.channels[c];
        if (!weighted_) {
            for (std::size_t x = 0; x < w; ++x)
                o[x] = wholeQuotient(sums[x], rows_);
            continue;
        }
        const uint32_t* weights = weights_.data() + static_cast<std::size_t>(c) * w;
        for (std::size_t x = 0; x < w; ++x)
            o[x] = wholeQuotient(sums[x], weights[x]);
    }
}

void averageRows(const ScaleRowSet* rows, int n, int firstWeight, int lastWeight, int width, const ScaleRowSet& out)
{
    // With no rows, out is left untouched.
    if (n <= 0)
        return;
    // One row is copied column by column, both weights ignored. Weighted colours under a small
    // nonzero mask survive this way, whereas the accumulator would round their weight to 0.
    if (n == 1) {
        const auto at = [&](int c, int x) -> uint16_t { return c < 0 ? rows[0].mask[x] : rows[0].channels[c][x]; };
        for (int x = 0; x < width; ++x)
            scaleAverageSamples(out, x, 1, [&](int c, int) { return at(c, x); }, [](int) { return 256; }, rows[0]);
        return;
    }
    ScaleRowAccumulator acc;
    // The first row sets the channel count, mask and weighting for the whole group, so the others
    // must have the same form.
    acc.reset(width, rows[0].count, rows[0].mask != nullptr, rows[0].weighted);
    for (int k = 0; k < n; ++k)
        acc.add(rows[k], k == 0 ? firstWeight : k == n - 1 ? lastWeight : 256);
    acc.finish(out);
}

void interpolateRows(const ScaleRowSet& first, const ScaleRowSet& second, int weight, int width,
                     const ScaleRowSet& out)
{
    for (int x = 0; x < width; ++x) {
        // Here k chooses the row and x stays fixed, the reverse of scaleRow.
        const auto at = [&](int c, int k) -> uint16_t {
            const ScaleRowSet& r = k == 0 ? first : second;
            return c < 0 ? r.mask[x] : r.channels[c][x];
        };
        // The first row's mask and weighted flag decide for both, so the second needs a mask row
        // if the first has one. At weight 256 the second row's samples are not read.
        scaleInterpolateSamples(out, x, weight, at, first);
    }
}

} // namespace QV
