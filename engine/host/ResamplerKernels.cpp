// The pixel arithmetic of the resampler: sixteen-phase kernels, copies,
// box averages and replication. Colours next to other alphas are weighted
// by the full alpha, so faint pixels keep their colour.
#include <cstring>
#include <utility>

#include "engine/host/Resampler.h"

namespace QV {

namespace {

using Cursor = Resampler::Cursor;

// The weight of alpha a for w sixteenths; 65535 counts as 65536.
inline uint64_t alphaWeight(uint32_t a, uint32_t w) { return static_cast<uint64_t>(a + (a >> 15)) * w; }

// The weights add up to 16, so the sum fits 32 bits and the result never exceeds the larger
// sample. It rounds down: 100 and 200 at phase 4 give (1200 + 800) >> 4 = 125.
inline uint16_t mix(uint32_t s0, uint32_t s1, uint32_t k) { return static_cast<uint16_t>((s0 * (16 - k) + s1 * k) >> 4); }

// Colours of two samples by their alphas a0, a1 for phase k; o receives
// the alpha and three colours, each `step` apart.
inline void mixAlpha(uint32_t k, uint32_t a0, uint32_t a1, const uint32_t c0[3], const uint32_t c1[3], uint16_t* o,
                     ptrdiff_t step)
{
    // With equal alphas the weighting cancels out, so a plain phase mix is enough. Fully
    // transparent pairs get zero colours.
    if (a0 == a1) {
        o[0] = static_cast<uint16_t>(a0);
        for (int p = 0; p < 3; ++p)
            o[(p + 1) * step] = a0 == 0 ? 0 : mix(c0[p], c1[p], k);
        return;
    }
    o[0] = mix(a0, a1, k);
    // At phase 8 with alphas 65535 and 0, w0 is 65536 * 8 and w1 is 0: the colour is exactly c0
    // while the alpha drops to 32767. The sum w can only be zero here at phase 0 with a0 zero,
    // which the test below catches before dividing.
    const uint64_t w0 = alphaWeight(a0, 16 - k), w1 = alphaWeight(a1, k), w = w0 + w1;
    for (int p = 0; p < 3; ++p)
        o[(p + 1) * step] = w == 0 ? 0 : static_cast<uint16_t>((c0[p] * w0 + c1[p] * w1) / w);
}

// Reads two neighbouring work-row pixels, samples 0 to 7, whatever the phase, so the pixel after
// the current one must be readable even for K = 0.
template <int K>
void horizontalAlpha(Cursor& c)
{
    const uint16_t* s = c.source;
    const uint32_t c0[3] = {s[1], s[2], s[3]}, c1[3] = {s[5], s[6], s[7]};
    mixAlpha(K, s[0], s[4], c0, c1, c.output, c.planeStride);
}

// Leaves the alpha plane of the output unwritten.
template <int K>
void horizontalColour(Cursor& c)
{
    const uint16_t* s = c.source;
    for (int p = 1; p < 4; ++p)
        c.output[p * c.planeStride] = mix(s[p], s[p + 4], K);
}

// The source points at the alpha plane; the four planes are interleaved into the work row, four
// samples per column, as the horizontal kernels expect them.
template <int K>
void verticalAlpha(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t row, int columns)
{
    for (int i = 0; i < columns; ++i) {
        const uint16_t* s = src + i;
        const uint32_t c0[3] = {s[plane], s[2 * plane], s[3 * plane]};
        const uint32_t c1[3] = {s[plane + row], s[2 * plane + row], s[3 * plane + row]};
        mixAlpha(K, s[0], s[row], c0, c1, work + 4 * i, 1);
    }
}

// The source points at the red plane here, and the alpha slot of each work-row pixel is left as it
// was.
template <int K>
void verticalColour(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t row, int columns)
{
    for (int p = 0; p < 3; ++p) {
        const uint16_t* s = src + p * plane;
        uint16_t* w = work + 1 + p;
        for (int i = 0; i < columns; ++i)
            w[4 * i] = mix(s[i], s[i + row], K);
    }
}

// These wrappers turn each function template into a type with a member fn, so that the table macro
// can name a kernel as maker<K>::fn.
template <int K>
struct HA { static constexpr Resampler::PixelKernel fn = horizontalAlpha<K>; };
template <int K>
struct HC { static constexpr Resampler::PixelKernel fn = horizontalColour<K>; };
template <int K>
struct VA { static constexpr Resampler::RowKernel fn = verticalAlpha<K>; };
// Phase 0 takes the plain copy, which gives the same values without reading the next row.
template <int K>
struct VC { static constexpr Resampler::RowKernel fn = K == 0 ? Resampler::copyRowColour : verticalColour<K>; };

// Sum of colour p (1 to 3) over a box of interleaved pixels at s, each
// `step` samples apart, weighted 16 - p0, 16 ..., p1.
inline uint64_t boxSum(const uint16_t* s, ptrdiff_t step, const Resampler::Box& b)
{
    // Needs inner >= 0; callers sort out -1 first. Samples 100, 200, 300 with startPhase 4, inner
    // 1 and endPhase 8 give 16 * 200 + 100 * 12 + 300 * 8 = 6800, which over a width of 36
    // averages to 188. The last sample is read even when endPhase is 0.
    uint64_t inner = 0;
    for (int i = 1; i <= b.inner; ++i)
        inner += s[i * step];
    return 16 * inner + static_cast<uint64_t>(s[0]) * (16 - b.startPhase) +
           static_cast<uint64_t>(s[(b.inner + 1) * step]) * b.endPhase;
}

// Alpha-weighted box over pixels whose alpha is at a[i * step] and colour
// p at a[i * step + p * plane]; writes alpha and colours at o, ostep apart.
inline void boxAlpha(const uint16_t* a, ptrdiff_t step, ptrdiff_t plane, const Resampler::Box& b, uint16_t* o,
                     ptrdiff_t ostep)
{
    const uint32_t af = a[0];
    // One alpha across the whole box passes through unchanged, and the colours need only their
    // area average.
    bool same = true;
    for (int i = 1; i <= b.inner + 1 && same; ++i)
        same = a[i * step] == af;
    if (same) {
        o[0] = static_cast<uint16_t>(af);
        for (int p = 1; p < 4; ++p)
            o[p * ostep] = af == 0 ? 0 : static_cast<uint16_t>(boxSum(a + p * plane, step, b) / b.width);
        return;
    }
    // Alpha is averaged by covered area alone; only the colours below are also weighted by alpha.
    o[0] = static_cast<uint16_t>(boxSum(a, step, b) / b.width);
    uint64_t sums[3] = {0, 0, 0}, total = 0;
    for (int i = 0; i <= b.inner + 1; ++i) {
        const uint32_t w = i == 0 ? 16 - b.startPhase : i == b.inner + 1 ? b.endPhase : 16;
        const uint64_t weight = alphaWeight(a[i * step], w);
        // The total can stay zero although the alphas differ, when the only nonzero one lies under
        // a zero weight such as endPhase 0.
        total += weight;
        for (int p = 0; p < 3; ++p)
            sums[p] += a[i * step + (p + 1) * plane] * weight;
    }
    for (int p = 0; p < 3; ++p)
        o[(p + 1) * ostep] = total == 0 ? 0 : static_cast<uint16_t>(sums[p] / total);
}

template <int N>
void replicate(uint16_t* const out[4], const uint16_t* source, ptrdiff_t plane, ptrdiff_t row)
{
    // Side of the source square that fills the tile: for N = 4, 16 x 16 source pixels become 64 x
    // 64.
    constexpr int m = 64 / N;
    for (int p = 0; p < 4; ++p) {
        const uint16_t* s = source + p * plane;
        uint16_t* o = out[p];
        for (int y = 0; y < m; ++y) {
            // First output row of band y. Each sample is repeated N times along it, then the
            // finished row is copied to the N - 1 rows below: for N = 4, band 2 fills row 8 and
            // copies it to rows 9 to 11. Output planes are packed 64 samples to a row.
            uint16_t* line = o + y * N * 64;
            for (int x = 0; x < m; ++x)
                for (int d = 0; d < N; ++d)
                    line[x * N + d] = s[y * row + x];
            for (int d = 1; d < N; ++d)
                std::memcpy(line + d * 64, line, 64 * sizeof(uint16_t));
        }
    }
}

} // namespace

// The table index is the phase in sixteenths, so the entries must stay in order of K.
#define TV_KERNEL_TABLE(name, maker, type)                                                                      \
    const Resampler::type Resampler::name[16] = {                                                              \
        maker<0>::fn, maker<1>::fn, maker<2>::fn,  maker<3>::fn,  maker<4>::fn,  maker<5>::fn,                 \
        maker<6>::fn, maker<7>::fn, maker<8>::fn,  maker<9>::fn,  maker<10>::fn, maker<11>::fn,                \
        maker<12>::fn, maker<13>::fn, maker<14>::fn, maker<15>::fn};

TV_KERNEL_TABLE(horizontalAlphaKernels, HA, PixelKernel)
TV_KERNEL_TABLE(horizontalColourKernels, HC, PixelKernel)
TV_KERNEL_TABLE(verticalAlphaKernels, VA, RowKernel)
TV_KERNEL_TABLE(verticalColourKernels, VC, RowKernel)
#undef TV_KERNEL_TABLE

void Resampler::copyRowAlpha(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t, int columns)
{
    // Colours under zero alpha are cleared, as mixAlpha does for two transparent samples.
    for (int i = 0; i < columns; ++i) {
        const uint16_t a = src[i];
        uint16_t* w = work + 4 * i;
        w[0] = a;
        for (int p = 1; p < 4; ++p)
            w[p] = a == 0 ? 0 : src[i + p * plane];
    }
}

void Resampler::copyRowColour(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t, int columns)
{
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < columns; ++i)
            work[4 * i + 1 + p] = src[i + p * plane];
}

void Resampler::copyPixelAlpha(Cursor& c)
{
    for (int p = 0; p < 4; ++p)
        c.output[p * c.planeStride] = c.source[p];
}

// Writes the three colour planes only, so the output's alpha plane keeps its content.
void Resampler::copyPixelColour(Cursor& c)
{
    for (int p = 1; p < 4; ++p)
        c.output[p * c.planeStride] = c.source[p];
}

void Resampler::boxAverageColour(Cursor& c, const Box& b)
{
    for (int p = 1; p < 4; ++p)
        c.output[p * c.planeStride] = b.inner < 0 ? 0 : static_cast<uint16_t>(boxSum(c.source + p, 4, b) / b.width);
}

void Resampler::resampleRowColour(Cursor& c, int64_t t0, int n, const uint16_t* workRow, const Box* boxes,
                                  const Step* steps, bool reduce)
{
    // Reading starts at workRow whatever t0 is, so workRow must already point at the source pixel
    // of entry t0. The output pointer ends n samples further on, and the caller has to set it
    // again for the next row.
    c.source = workRow;
    for (int i = 0; i < n; ++i, ++c.output) {
        if (reduce) {
            const Box& b = boxes[t0 + i];
            boxAverageColour(c, b);
            c.source += b.advance;
        } else {
            const Step& s = steps[t0 + i];
            s.colour(c);
            c.source += s.advance;
        }
    }
}

void Resampler::resampleRowAlpha(Cursor& c, int64_t t0, int n, const uint16_t* workRow, const Box* boxes,
                                 const Step* steps, bool reduce)
{
    c.source = workRow;
    for (int i = 0; i < n; ++i, ++c.output) {
        if (!reduce) {
            const Step& s = steps[t0 + i];
            s.alpha(c);
            c.source += s.advance;
            continue;
        }
        const Box& b = boxes[t0 + i];
        // Entries past the target have no valid box to sum, so all four planes are cleared.
        if (b.inner < 0) {
            for (int p = 0; p < 4; ++p)
                c.output[p * c.planeStride] = 0;
        } else {
            // The work row is interleaved: pixels lie 4 samples apart and channels 1 apart.
            boxAlpha(c.source, 4, 1, b, c.output, c.planeStride);
        }
        c.source += b.advance;
    }
}

void Resampler::boxAverageRowsColour(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t row, int columns,
                                     const Box& b)
{
    // The source points at the alpha plane and p starts at 1 to skip it, unlike verticalColour,
    // which is handed the red plane.
    for (int p = 1; p < 4; ++p) {
        const uint16_t* s = src + p * plane;
        for (int i = 0; i < columns; ++i)
            work[4 * i + p] = b.inner < 0 ? 0 : static_cast<uint16_t>(boxSum(s + i, row, b) / b.width);
    }
}

void Resampler::boxAverageRowsAlpha(uint16_t* work, const uint16_t* src, ptrdiff_t plane, ptrdiff_t row, int columns,
                                    const Box& b)
{
    for (int i = 0; i < columns; ++i) {
        uint16_t* w = work + 4 * i;
        if (b.inner < 0) {
            w[0] = src[i];
            w[1] = w[2] = w[3] = 0;
            continue;
        }
        // Here the box runs down the window: its pixels are one row apart and the channels one
        // plane apart, while the result is written interleaved.
        boxAlpha(src + i, row, plane, b, w, 1);
    }
}

bool Resampler::replicateTile(int n, uint16_t* const out[4], const uint16_t* source, ptrdiff_t plane, ptrdiff_t row)
{
    using Replicate = void (*)(uint16_t* const[4], const uint16_t*, ptrdiff_t, ptrdiff_t);
    static constexpr struct {
        int factor;
        Replicate run;
    } kFactors[] = {{2, replicate<2>}, {4, replicate<4>}, {8, replicate<8>}, {16, replicate<16>}};
    // An unlisted factor leaves the output untouched, so the caller must check the answer and
    // resample another way.
    for (const auto& f : kFactors)
        if (f.factor == n) {
            f.run(out, source, plane, row);
            return true;
        }
    return false;
}

} // namespace QV
