/*
 * Turns rows of packed 24-bit and 48-bit RGB into four-sample pixels with opaque alpha, in either
 * sample order. rgb24() and rgb48() let the SSSE3 loop take as many whole steps as fit, then pass
 * the pixel count it reached to the plain loop, which finishes the row; without SSSE3 the plain
 * loop starts at pixel 0. No length is checked, so row and out must both hold count pixels.
 */
#include "imagelib/twain/TwainRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define TV_TWAIN_ROWS_SSSE3 1
#endif

namespace twainrows {

namespace {
uint16_t sample16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Repeats a sample's top bits in its low bits so that the largest value reaches full scale. With
// shift 12 and mask 0x000f, 0xabc0 becomes 0xabca and 0xfff0 becomes 0xffff.
uint16_t filled(uint16_t s, int shift, uint16_t mask)
{
    return shift ? uint16_t(s | ((s >> shift) & mask)) : s;
}
}  // namespace

void rgb24Plain(const uint8_t* row, int count, RGB32_t* out, bool redFirst)
{
    // Offset of the first sample written: 2 reads bytes 2, 1, 0 and 0 reads bytes 0, 1, 2.
    const int b = redFirst ? 2 : 0;
    for (int x = 0; x < count; ++x, row += 3)
        out[x] = RGB32_t{row[b], row[1], row[2 - b], 255};
}

void rgb48Plain(const uint8_t* row, int count, RGB64_t* out, bool redFirst, int shift, uint16_t mask)
{
    const int b = redFirst ? 4 : 0;
    for (int x = 0; x < count; ++x, row += 6)
        out[x] = RGB64_t{filled(sample16(row + b), shift, mask), filled(sample16(row + 2), shift, mask),
                         filled(sample16(row + 4 - b), shift, mask), 0xffff};
}

#if defined(TV_TWAIN_ROWS_SSSE3)
namespace {

bool hasSsse3()
{
    // Set on the first call, so the CPU is asked once and later rows just read the flag.
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return yes;
}

// Four pixels a step; a 16-byte load reads four bytes past its pixels, so
// the last pixels go the plain way.
__attribute__((target("ssse3"))) int rgb24Ssse3(const uint8_t* row, int count, RGB32_t* out, bool redFirst)
{
    // An index of -1 makes the shuffle write zero, which leaves the fourth byte free for alpha to
    // be ORed in.
    const __m128i order = redFirst ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xff000000u));
    int x = 0;
    // The second load ends at byte 28 of the step, inside the tenth pixel, so ten must remain
    // although eight are converted. A count of 20 runs steps at 0 and 8 and returns 16, leaving
    // four.
    for (; x + 8 + 2 <= count; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(a, order), alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                         _mm_or_si128(_mm_shuffle_epi8(b, order), alpha));
    }
    return x;
}

__attribute__((target("ssse3"))) inline __m128i rgb48Pair(const uint8_t* p, __m128i order, __m128i alpha,
                                                          __m128i bits, __m128i low)
{
    const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order);
    // The shift has to be logical and per 16-bit lane to match filled(), which works on unsigned
    // samples.
    return _mm_or_si128(_mm_or_si128(v, _mm_and_si128(_mm_srl_epi16(v, bits), low)), alpha);
}

// Two pixels a load; four bytes past them are read, as above.
__attribute__((target("ssse3"))) int rgb48Ssse3(const uint8_t* row, int count, RGB64_t* out, bool redFirst,
                                                int shift, uint16_t mask)
{
    const __m128i order = redFirst ? _mm_setr_epi8(4, 5, 2, 3, 0, 1, -1, -1, 10, 11, 8, 9, 6, 7, -1, -1)
                                   : _mm_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
    const __m128i alpha = _mm_set1_epi64x(int64_t(0xffff000000000000ull));
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m128i low = _mm_set1_epi16(int16_t(shift ? mask : 0));
    int x = 0;
    // The second load again ends at byte 28, here inside the fifth pixel: a count of 8 converts
    // four and leaves four.
    for (; x + 4 + 1 <= count; x += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), rgb48Pair(row + 6 * x, order, alpha, bits, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 2),
                         rgb48Pair(row + 6 * x + 12, order, alpha, bits, low));
    }
    return x;
}

}  // namespace
#endif

void rgb24(const uint8_t* row, int count, RGB32_t* out, bool redFirst)
{
    int done = 0;
#if defined(TV_TWAIN_ROWS_SSSE3)
    if (hasSsse3())
        done = rgb24Ssse3(row, count, out, redFirst);
#endif
    rgb24Plain(row + 3 * done, count - done, out + done, redFirst);
}

void rgb48(const uint8_t* row, int count, RGB64_t* out, bool redFirst, int shift, uint16_t mask)
{
    int done = 0;
#if defined(TV_TWAIN_ROWS_SSSE3)
    if (hasSsse3())
        done = rgb48Ssse3(row, count, out, redFirst, shift, mask);
#endif
    rgb48Plain(row + 6 * done, count - done, out + done, redFirst, shift, mask);
}

}  // namespace twainrows
