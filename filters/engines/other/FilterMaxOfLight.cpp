#include "filters/engines/other/FilterMaxOfLight.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/tiles/ThreadExitHook.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

void freeRows(void* rows) { delete static_cast<std::vector<uint16_t>*>(rows); }

// Null until the thread's first call; on the heap, so that the thread's end
// frees it without reading thread-local storage (see ThreadExitHook).
constinit thread_local std::vector<uint16_t>* threadRows = nullptr;

// The calling thread's row buffer, kept between calls; null when the
// thread's end could not free it.
std::vector<uint16_t>* rowsOfThread()
{
    if (threadRows)
        return threadRows;
    static ThreadExitHook hook(&freeRows);
    if (!hook.usable())
        return nullptr;
    threadRows = new std::vector<uint16_t>;
    hook.arm(threadRows);
    return threadRows;
}

// The unsigned extreme of two samples; eight at a time where the processor
// has 128-bit vectors (saturating differences give the exact unsigned
// maximum and minimum).
template <bool Maximum>
inline uint16_t extreme(uint16_t a, uint16_t b)
{
    return Maximum ? std::max(a, b) : std::min(a, b);
}

#if defined(__SSE2__)
template <bool Maximum>
inline __m128i extremeLanes(__m128i a, __m128i b)
{
    return Maximum ? _mm_adds_epu16(_mm_subs_epu16(a, b), b) : _mm_subs_epu16(a, _mm_subs_epu16(a, b));
}
inline __m128i load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// masked[i]: the sample where covered, else the neutral value.
inline void maskRow(const uint16_t* s, const uint16_t* m, int count, uint16_t neutral, uint16_t* masked)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fill = _mm_set1_epi16(static_cast<short>(neutral));
    for (; x + 8 <= count; x += 8) {
        const __m128i empty = _mm_cmpeq_epi16(load8(m + x), zero);
        store8(masked + x, _mm_or_si128(_mm_and_si128(empty, fill), _mm_andnot_si128(empty, load8(s + x))));
    }
#endif
    for (; x < count; ++x)
        masked[x] = m[x] != 0 ? s[x] : neutral;
}

// out[x]: the extreme of masked[] over [x - r, x + r] within [0, count).
template <bool Maximum>
void acrossRow(const uint16_t* masked, int count, int r, uint16_t* out)
{
    auto scalarAt = [&](int x) {
        const int a = std::max(0, x - r), b = std::min(count - 1, x + r);
        uint16_t v = masked[a];
        for (int i = a + 1; i <= b; ++i)
            v = extreme<Maximum>(v, masked[i]);
        out[x] = v;
    };
    const int head = std::min(r, count);
    for (int x = 0; x < head; ++x)
        scalarAt(x);
    int x = head;
#if defined(__SSE2__)
    for (; x + r + 8 <= count; x += 8) {
        __m128i v = load8(masked + x - r);
        for (int i = -r + 1; i <= r; ++i)
            v = extremeLanes<Maximum>(v, load8(masked + x + i));
        store8(out + x, v);
    }
#endif
    for (; x < count; ++x)
        scalarAt(x);
}

// d[x] = extreme(d[x], u[x]).
template <bool Maximum>
void intoRow(uint16_t* d, const uint16_t* u, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= count; x += 8)
        store8(d + x, extremeLanes<Maximum>(load8(d + x), load8(u + x)));
#endif
    for (; x < count; ++x)
        d[x] = extreme<Maximum>(d[x], u[x]);
}

} // namespace

FilterMaxOfLight::FilterMaxOfLight(int m, int r) : mode(m), radius(r) {}

void FilterMaxOfLight::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    const int r = clampedRadius();
    top = r;
    bottom = 32;
    left = r;
    right = r;
    lines = 32;
    kind = 1;
}

// Computed as a gather: each pixel takes the extreme of its own source value
// and of the covered source values of the run's rectangle in its square.
// That is what scattering every covered value over its square gives, without
// writing into rows another band may already have written back. Uncovered
// samples count as the neutral value, which makes the square separable.
bool FilterMaxOfLight::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                     uint16_t* coverage, int channels, uint16_t* const* source, uint16_t*,
                                     uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    if (channels != 3 || count <= 0)
        return true;
    const int rows = std::min(32, rect.bottom - position.y + 1);
    if (rows <= 0)
        return true;
    const int r = clampedRadius();
    const bool maximum = mode != Minimum;
    const uint16_t neutral = maximum ? 0 : 0xFFFF;
    // Rows of the rectangle the square may reach.
    const int firstK = std::max(-r, rect.top - position.y);
    const int lastK = std::min(rows - 1 + r, rect.bottom - position.y);
    const int span = lastK - firstK + 1;
    // Rows of the square's horizontal extremes for this call, kept per
    // calling thread between calls (the reference is what the row loops
    // below share, on whichever worker they run).
    std::vector<uint16_t> ownRows;
    std::vector<uint16_t>* kept = rowsOfThread();
    std::vector<uint16_t>& across = kept ? *kept : ownRows;
    across.resize(static_cast<size_t>(span) * count);
    for (int c = 0; c < channels; ++c) {
        ParallelRows::run(span, 4, [&](int first, int last) {
            std::vector<uint16_t> masked(static_cast<size_t>(count));
            for (int j = first; j <= last; ++j) {
                const long at = static_cast<long>(firstK + j) * strideArg;
                uint16_t* out = across.data() + static_cast<size_t>(j) * count;
                maskRow(source[c] + at, coverage + at, count, neutral, masked.data());
                if (maximum)
                    acrossRow<true>(masked.data(), count, r, out);
                else
                    acrossRow<false>(masked.data(), count, r, out);
            }
        });
        ParallelRows::run(rows, 2, [&](int first, int last) {
            for (int k = first; k <= last; ++k) {
                const long at = static_cast<long>(k) * strideArg;
                const uint16_t* s = source[c] + at;
                uint16_t* d = destination[c] + at;
                const int a = std::max(k - r, firstK) - firstK, b = std::min(k + r, lastK) - firstK;
                std::copy(s, s + count, d);
                for (int j = a; j <= b; ++j) {
                    const uint16_t* u = across.data() + static_cast<size_t>(j) * count;
                    if (maximum)
                        intoRow<true>(d, u, count);
                    else
                        intoRow<false>(d, u, count);
                }
            }
        });
    }
    return true;
}

} // namespace QV
