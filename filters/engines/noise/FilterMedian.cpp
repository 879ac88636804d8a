#include "filters/engines/noise/FilterMedian.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QV {

namespace {
inline void order(uint16_t& a, uint16_t& b)
{
    const uint16_t lo = std::min(a, b), hi = std::max(a, b);
    a = lo;
    b = hi;
}

// The classic 19-exchange network for nine values: place 4 ends as the
// middle value, which is what any full sort puts there.
constexpr uint8_t kNetwork[19][2] = {
    {1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 3},
    {5, 8}, {4, 7}, {3, 6}, {1, 4}, {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2},
};

// Every exchange at a fixed place, so vector values stay in registers.
template <class T, class Order, size_t... I>
inline void exchanges(T* v, Order order, std::index_sequence<I...>)
{
    (order(v[kNetwork[I][0]], v[kNetwork[I][1]]), ...);
}

template <class T, class Order>
inline void middleOfNineBy(T* v, Order order)
{
    exchanges(v, order, std::make_index_sequence<19>());
}

// True when none of the eight bytes is zero.
inline bool allFlagged(const uint8_t* flags)
{
    uint64_t v;
    std::memcpy(&v, flags, 8);
    return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) == 0;
}

#if defined(__SSE2__)
// Eight pixels at a time: the same exchange network as middleOfNine, each
// lane one pixel, so every lane ends with the value the scalar form gives.
// Samples are biased by 0x8000 so the signed 16-bit minimum and maximum
// order them as unsigned.
constexpr int kLanes = 8;

inline void orderLanes(__m128i& a, __m128i& b)
{
    const __m128i lo = _mm_min_epi16(a, b);
    b = _mm_max_epi16(a, b);
    a = lo;
}

inline __m128i loadBiased(const uint16_t* p, __m128i bias)
{
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), bias);
}

// True when all nine mask samples around each of the eight pixels are set.
inline bool windowsOpaque(const uint16_t* mask, ptrdiff_t st)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i empty = zero;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            empty = _mm_or_si128(empty, _mm_cmpeq_epi16(
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + dx + dy * st)), zero));
    return _mm_movemask_epi8(empty) == 0;
}

inline void middleOfNineLanes(const uint16_t* s, ptrdiff_t st, uint16_t* out)
{
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i v[9];
    for (int dy = -1, k = 0; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx, ++k)
            v[k] = loadBiased(s + dx + dy * st, bias);
    middleOfNineBy(v, orderLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(v[4], bias));
}
#endif
} // namespace

uint16_t FilterMedian::middleOfNine(uint16_t* v)
{
    middleOfNineBy(v, order);
    return v[4];
}

FilterMedian::FilterMedian(int mode, int size) : sortMode(mode), windowSize(3), windowArea(9)
{
    // Only the fixed 3x3 window is built; the size is kept for the record.
    (void)size;
}

void FilterMedian::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = bottom = left = right = 3;
    lines = 1;
    kind = 1;
    calls = 0;
}

uint16_t FilterMedian::middle(uint16_t* v, int n, int mode)
{
    if (n <= 0)
        return 0;
    if (mode == 1) {
        // Eight bubble passes sort up to nine values.
        for (int pass = 0; pass < 8; ++pass)
            for (int i = 0; i + 1 < n - pass; ++i)
                if (v[i] > v[i + 1])
                    std::swap(v[i], v[i + 1]);
    } else {
        std::sort(v, v + n);
    }
    if (n & 1)
        return v[n / 2];
    return static_cast<uint16_t>((static_cast<uint32_t>(v[n / 2 - 1]) + v[n / 2]) >> 1);
}

bool FilterMedian::processBuffer(Pinsel*, const Rect&, int strideArg, int count, const Point&, uint16_t*, int channels,
                                 uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination, uint16_t*,
                                 const uint8_t* columnFlags)
{
    const ptrdiff_t st = strideArg;
    uint16_t window[9];
    for (int c = 0; c < channels; ++c) {
        const uint16_t* s = source[c];
        for (int x = 0; x < count; ++x) {
#if defined(__SSE2__)
            // Eight flagged pixels whose windows are all opaque at once; the
            // margins hold the column on either side of the row.
            if (x + kLanes <= count && (!columnFlags || allFlagged(columnFlags + x)) &&
                windowsOpaque(sourceMask + x, st)) {
                middleOfNineLanes(s + x, st, destination[c] + x);
                x += kLanes - 1;
                continue;
            }
#endif
            // Steps by one past an unflagged column, so no pixel is skipped.
            if (columnFlags && columnFlags[x] == 0)
                continue;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const ptrdiff_t at = x + dx + dy * st;
                    if (sourceMask[at] != 0)
                        window[n++] = s[at];
                }
            destination[c][x] = n == 9 ? middleOfNine(window) : middle(window, n, sortMode);
        }
    }
    ++calls;
    return true;
}

} // namespace QV
