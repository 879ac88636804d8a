#include "filters/engines/blocks/FilterTwist.h"

#include <algorithm>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/tiles/Rect.h"
#include "filters/framework/FilterRandom.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// Eight rows of eight samples turned a quarter: out[j] is column j of the
// rows, top row first, reversed when asked.
#if defined(__SSE2__)
inline void turnTile(const uint16_t* from, ptrdiff_t fromStride, uint16_t* const (&out)[8], bool reverse)
{
    __m128i a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + ptrdiff_t(i) * fromStride));
    const __m128i b0 = _mm_unpacklo_epi16(a[0], a[1]), b1 = _mm_unpackhi_epi16(a[0], a[1]);
    const __m128i b2 = _mm_unpacklo_epi16(a[2], a[3]), b3 = _mm_unpackhi_epi16(a[2], a[3]);
    const __m128i b4 = _mm_unpacklo_epi16(a[4], a[5]), b5 = _mm_unpackhi_epi16(a[4], a[5]);
    const __m128i b6 = _mm_unpacklo_epi16(a[6], a[7]), b7 = _mm_unpackhi_epi16(a[6], a[7]);
    const __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2);
    const __m128i c2 = _mm_unpacklo_epi32(b1, b3), c3 = _mm_unpackhi_epi32(b1, b3);
    const __m128i c4 = _mm_unpacklo_epi32(b4, b6), c5 = _mm_unpackhi_epi32(b4, b6);
    const __m128i c6 = _mm_unpacklo_epi32(b5, b7), c7 = _mm_unpackhi_epi32(b5, b7);
    __m128i t[8] = {_mm_unpacklo_epi64(c0, c4), _mm_unpackhi_epi64(c0, c4), _mm_unpacklo_epi64(c1, c5),
                    _mm_unpackhi_epi64(c1, c5), _mm_unpacklo_epi64(c2, c6), _mm_unpackhi_epi64(c2, c6),
                    _mm_unpacklo_epi64(c3, c7), _mm_unpackhi_epi64(c3, c7)};
    for (int j = 0; j < 8; ++j) {
        __m128i v = t[j];
        if (reverse) {
            v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
            v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
            v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[j]), v);
    }
}
#else
inline void turnTile(const uint16_t* from, ptrdiff_t fromStride, uint16_t* const (&out)[8], bool reverse)
{
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            out[j][reverse ? 7 - i : i] = from[ptrdiff_t(i) * fromStride + j];
}
#endif

// Tile origins covering 0 .. s - 1 with tiles of eight (s >= 8): the last
// one overlaps its neighbour, which only writes the same samples again.
template <class Visit>
void eachTile(int s, Visit visit)
{
    for (int t = 0;; t += 8) {
        if (t > s - 8)
            t = s - 8;
        visit(t);
        if (t == s - 8)
            return;
    }
}

// One plane's s x s block turned: the sample at row k, column l of the
// block (from, rows fromStride apart) goes to the turned place in to.
void turnBlock(uint16_t* to, ptrdiff_t st, const uint16_t* from, ptrdiff_t fromStride, int s, int code)
{
    if (code == FilterTwist::HalfTurn) {
        for (int k = 0; k < s; ++k) {
            const uint16_t* f = from + ptrdiff_t(k) * fromStride;
            uint16_t* d = to + ptrdiff_t(s - 1 - k) * st + (s - 1);
            for (int l = 0; l < s; ++l)
                d[-l] = f[l];
        }
        return;
    }
    const bool clockwise = code == FilterTwist::Clockwise;
    if (s < 8) {
        for (int k = 0; k < s; ++k)
            for (int l = 0; l < s; ++l) {
                const uint16_t v = from[ptrdiff_t(k) * fromStride + l];
                if (clockwise)
                    to[ptrdiff_t(l) * st + (s - 1 - k)] = v;
                else
                    to[ptrdiff_t(s - 1 - l) * st + k] = v;
            }
        return;
    }
    // Eight by eight through registers: whole rows read and written, none
    // a column at a time.
    eachTile(s, [&](int kb) {
        eachTile(s, [&](int lb) {
            uint16_t* out[8];
            for (int j = 0; j < 8; ++j)
                out[j] = clockwise ? to + ptrdiff_t(lb + j) * st + (s - 8 - kb)
                                   : to + ptrdiff_t(s - 1 - lb - j) * st + kb;
            turnTile(from + ptrdiff_t(kb) * fromStride + lb, fromStride, out, clockwise);
        });
    });
}

} // namespace

FilterTwist::FilterTwist() : FilterCommonBuff(0, 0) {}

FilterTwistWithData::FilterTwistWithData(int d, int s)
{
    direction = d;
    size = s;
}

void FilterTwist::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = std::max(size, 1);
    top = 0, bottom = s, left = 0, right = s, lines = s, merge = 1;
}

bool FilterTwist::processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& position,
                                uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    const int s = size;
    if (count <= 0 || s < 1 || direction < Clockwise || direction > Random)
        return true;
    const int blocks = count / s + 1;
    // Every run draws one sequence from its start, a number a block, calls
    // from the rectangle's top: this call's draws follow those of the calls
    // above it. They are drawn first in block order, so that the blocks can
    // then be turned on any worker.
    std::vector<uint8_t> codes(static_cast<size_t>(blocks), static_cast<uint8_t>(direction));
    if (direction == Random) {
        FilterRandom random;
        random.discard(uint64_t(blocks) * uint64_t((position.y - rect.top) / s));
        for (uint8_t& code : codes)
            code = uint8_t(random.rand() % 3);
    }
    const ptrdiff_t st = stride;
    ParallelRows::run(blocks, std::max(1, 16384 / (s * s)), [&](int first, int last) {
        // The opacity as it goes out: the mask times the coverage, a block
        // at a time.
        std::vector<uint16_t> opacity(size_t(s) * size_t(s));
        for (int i = first; i <= last; ++i) {
            const ptrdiff_t x0 = ptrdiff_t(i) * s;
            const int code = codes[size_t(i)];
            for (int c = 0; c < channels; ++c)
                turnBlock(destination[c] + x0, st, source[c] + x0, st, s, code);
            for (int k = 0; k < s; ++k) {
                const uint16_t* mask = sourceMask + x0 + ptrdiff_t(k) * st;
                const uint16_t* cov = coverage + x0 + ptrdiff_t(k) * st;
                uint16_t* o = opacity.data() + size_t(k) * size_t(s);
                for (int l = 0; l < s; ++l)
                    o[l] = uint16_t(uint32_t(mask[l]) * cov[l] / 65535u);
            }
            turnBlock(destinationMask + x0, st, opacity.data(), s, s, code);
        }
    });
    return true;
}

} // namespace QV
