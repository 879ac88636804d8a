#pragma once
// Row loops of the gradient's shapes whose spread is the same everywhere
// (linear and circle): the positions of a 64-pixel row, the two-entry taps
// of positions that do not wrap, and the mix of the two entries. One table
// per vector form; the forms give the same samples as the per-pixel rule,
// since every step is one IEEE operation in the same order.
#include <cstdint>

namespace QV {

constexpr int kGradientRow = 64;

struct GradientRowLoops {
    // n * ((x * dx + yTerm) / lengthSquared - startProjection), x = x0 ...
    void (*linear)(float* p, int x0, float dx, float yTerm, float lengthSquared, float startProjection, float n);
    // scale * sqrt((x - cx) * (x - cx) + yy), x = x0 ...
    void (*circle)(float* p, int x0, float cx, float yy, float scale);
    // Entries i, j and the fraction f of j for each position of a ramp of n
    // entries that does not wrap: before it (or not finite) entry 0, past
    // its last pair entry n - 1, each with f = 0.
    void (*pairs)(const float* p, int n, int32_t* i, int32_t* j, float* f);
    // The same for spreads s above one entry, averaging: positions whose
    // spread ends before entry 1 (or not finite) take entry 0, those that
    // start past the last entry n - 1; the others are marked in averaging
    // (non-zero) for the per-pixel average.
    void (*ends)(const float* p, float s, int n, int32_t* i, int32_t* j, float* f, int32_t* averaging);
    // (1 - f) * row[i] + f * row[j], truncated, for a row of n entries
    // and taps as above: j = i + 1, or f = 0.
    void (*mix)(const uint16_t* row, int n, const int32_t* i, const int32_t* j, const float* f, uint16_t* out);
};

// The table of the form in use.
const GradientRowLoops& gradientRowLoops();

namespace simd_baseline {
extern const GradientRowLoops gradientRowLoopsTable;
}
namespace simd_avx2 {
extern const GradientRowLoops gradientRowLoopsTable;
}

} // namespace QV
