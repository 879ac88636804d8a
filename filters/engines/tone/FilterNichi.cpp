/*
 * Turns pixels fully black or white by one of three routes chosen in processBuffer: a 16-bit
 * threshold, error diffusion, or a 4 by 4 pattern compared with the pixel's darkness. Threshold
 * and pattern rows depend on nothing but their own source row, so they are shared out among
 * workers. Diffusion keeps its error in above_ and current_, so its calls have to come one after
 * another from the top row down. A method or channel count that no route takes leaves the image as
 * it was.
 */
#include "filters/engines/tone/FilterNichi.h"

#include <emmintrin.h>

#include <algorithm>

#include "engine/bitmap/FBitmap.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// Each pattern holds 1 to 16 once, so the brighter a flat tone, the more cells turn white:
// luminance 128 gives darkness 8, and the eight entries 9 to 16 exceed it.
const uint8_t kPatterns[6][4][4] = {
    {{15, 13, 16, 14}, {7, 5, 8, 6}, {11, 9, 12, 10}, {3, 1, 4, 2}},
    {{4, 8, 13, 10}, {12, 1, 5, 15}, {14, 9, 3, 7}, {6, 16, 11, 2}},
    {{5, 9, 13, 7}, {16, 1, 3, 11}, {12, 4, 2, 15}, {8, 14, 10, 6}},
    {{10, 11, 12, 13}, {9, 2, 3, 14}, {8, 1, 4, 15}, {7, 6, 5, 16}},
    {{1, 9, 3, 13}, {12, 5, 11, 7}, {4, 10, 2, 14}, {15, 8, 16, 6}},
    {{6, 15, 8, 3}, {10, 1, 7, 13}, {14, 5, 16, 4}, {9, 12, 2, 11}},
};

// Where the target's pixel (0, 0) lies in the image: the pattern follows
// image positions, not layer ones.
Point imageOrigin(const FBitmap* t)
{
    Point o(0, 0);
    for (; t; t = t->parent) {
        o.x += t->offset.x;
        o.y += t->offset.y;
    }
    return o;
}

int mod4(int v) { return v & 3; }   // two's complement: also right for negatives

// One grey row: white where the sample is above the threshold. Eight
// samples at a time as signed compares of the samples' offset values.
void thresholdGrey(const uint16_t* s, uint16_t* d, int count, int thr)
{
    int x = 0;
    // A threshold below 0 or above 0xFFFF does not fit a 16-bit lane: -1 would wrap to 0xFFFF and
    // give all black, where the scalar loop gives all white.
    if (thr >= 0 && thr < 0xFFFF) {
        const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
        // A threshold of 0x8080 becomes 128 and a sample of 0x8081 becomes 129, so the signed
        // compare still finds the sample above.
        const __m128i t = _mm_set1_epi16(static_cast<short>(thr ^ 0x8000));
        for (; x + 8 <= count; x += 8) {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), bias);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_cmpgt_epi16(v, t));
        }
    }
    for (; x < count; ++x)
        d[x] = thr < s[x] ? 0xFFFF : 0;
}

// The 32-bit products of eight samples and a weight, low and high halves.
inline void weighted(__m128i s, __m128i w, __m128i& lo, __m128i& hi)
{
    // The low half is the same for signed and unsigned factors, but the high half has to be
    // unsigned, or samples above 0x7FFF would count as negative.
    const __m128i l = _mm_mullo_epi16(s, w), h = _mm_mulhi_epu16(s, w);
    lo = _mm_unpacklo_epi16(l, h);
    hi = _mm_unpackhi_epi16(l, h);
}

// One colour row: every channel white where the weighted luminance is
// above the threshold. The sums stay below 2^24, so signed compares hold.
void thresholdColour(const uint16_t* s0, const uint16_t* s1, const uint16_t* s2, uint16_t* d0, uint16_t* d1,
                     uint16_t* d2, int count, int thr)
{
    int x = 0;
    // The weights add up to 256, so the shift by 8 brings full white back to 65535, on the same
    // scale as the threshold.
    const __m128i w0 = _mm_set1_epi16(76), w1 = _mm_set1_epi16(151), w2 = _mm_set1_epi16(29);
    const __m128i t = _mm_set1_epi32(thr);
    for (; x + 8 <= count; x += 8) {
        __m128i a0, b0, a1, b1, a2, b2;
        weighted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + x)), w0, a0, b0);
        weighted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + x)), w1, a1, b1);
        weighted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + x)), w2, a2, b2);
        const __m128i lo = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a0, a1), a2), 8);
        const __m128i hi = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(b0, b1), b2), 8);
        // Packing puts the eight results back in sample order, and the masks -1 and 0 become
        // 0xFFFF and 0, the output values themselves.
        const __m128i out = _mm_packs_epi32(_mm_cmpgt_epi32(lo, t), _mm_cmpgt_epi32(hi, t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d0 + x), out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + x), out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d2 + x), out);
    }
    for (; x < count; ++x) {
        const int l = (76 * s0[x] + 151 * s1[x] + 29 * s2[x]) >> 8;
        d0[x] = d1[x] = d2[x] = thr < l ? 0xFFFF : 0;
    }
}

} // namespace

FilterNichi::FilterNichi() : FilterCommonBuff(0, 0) {}

int FilterNichi::patternAt(int m, int x, int y)
{
    if (m < FirstPattern || m > LastPattern)
        return 0;
    return kPatterns[m - FirstPattern][mod4(y)][mod4(x)];
}

void FilterNichi::margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    top = 0;
    bottom = 32;
    left = 0;
    right = 0;
    lines = RowsPerCall;
    kind = 1;
}

void FilterNichi::diffuseRow(int count, const uint16_t* c0, const uint16_t* c1, const uint16_t* c2,
                             uint16_t* const* out, int channels, long at)
{
    const int16_t* E = above_.data();
    // This row needs no clearing after the swap: the loop writes e[x + 1] and e[x + 2] before it
    // reads them.
    int16_t* e = current_.data();
    // Right to left; terms outside the row are left out.
    for (int x = count - 1; x >= 0; --x) {
        // Inside the row, E[x], E[x - 1] and e[x + 1] weigh a quarter each, E[x + 1] and e[x + 2]
        // an eighth each. That makes one in total, so the error is passed on whole but for
        // rounding; at the row's ends part of it is lost.
        int sum = E[x];
        if (x >= 1)
            sum += E[x - 1];
        if (x + 1 < count) {
            int half = E[x + 1];
            if (x + 2 < count)
                half += e[x + 2];
            sum += e[x + 1] + half / 2;
        }
        const int v = luminance8(c0[x], c1[x], c2[x]) + sum / 4;
        uint16_t o;
        // On a first row of flat 100, the last pixel gives 100, black; the next 100 + 100 / 4 =
        // 125, black; the third 100 + (125 + 50) / 4 = 143, white, with error -112.
        if (v > 128) {
            o = 0xFFFF;
            // The limits keep a stored error between -255 and 128, so it fits 16 bits and cannot
            // pile up over a long white or black area.
            e[x] = static_cast<int16_t>(v > 255 ? 0 : v - 255);
        } else {
            o = 0;
            e[x] = static_cast<int16_t>(v < -255 ? -255 : v);
        }
        for (int c = 0; c < channels; ++c)
            out[c][at + x] = o;
    }
    above_.swap(current_);
}

bool FilterNichi::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                uint16_t*, int channels, uint16_t* const* source, uint16_t*,
                                uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    const int rows = std::min(rowsPerCall > 0 ? rowsPerCall : 1, rect.bottom - position.y + 1);
    if (rows <= 0 || count <= 0)
        return true;
    const int m = method;
    // Left alone; the frame copied no source here when the calls write it.
    auto leave = [&] {
        if (writesEveryDestination())
            for (int k = 0; k < rows; ++k)
                for (int c = 0; c < channels; ++c) {
                    const long at = static_cast<long>(k) * strideArg;
                    std::copy(source[c] + at, source[c] + at + count, destination[c] + at);
                }
        return true;
    };
    if (m < Threshold || m > LastPattern)
        return leave();
    if (m != Threshold && channels != 3)
        return leave();   // only colour images have the luminance of these methods
    if (m == Threshold && channels != 1 && channels != 3)
        return leave();

    if (m == ErrorDiffusion) {
        // The error rows belong to this run: a new run starts at the
        // rectangle's first row.
        if (position.y == rect.top || static_cast<int>(above_.size()) != count) {
            above_.assign(static_cast<size_t>(count), 0);
            current_.assign(static_cast<size_t>(count), 0);
        }
        for (int k = 0; k < rows; ++k) {
            const long at = static_cast<long>(k) * strideArg;
            diffuseRow(count, source[0] + at, source[1] + at, source[2] + at, destination, channels, at);
        }
        return true;
    }

    const Point origin = imageOrigin(runTarget());
    const int thr = threshold;
    ParallelRows::run(rows, 1, [&](int first, int last) {
        for (int k = first; k <= last; ++k) {
            const long at = static_cast<long>(k) * strideArg;
            if (m == Threshold && channels == 1) {
                thresholdGrey(source[0] + at, destination[0] + at, count, thr);
                continue;
            }
            const uint16_t* s0 = source[0] + at;
            const uint16_t* s1 = source[1] + at;
            const uint16_t* s2 = source[2] + at;
            uint16_t* d0 = destination[0] + at;
            uint16_t* d1 = destination[1] + at;
            uint16_t* d2 = destination[2] + at;
            if (m == Threshold) {
                thresholdColour(s0, s1, s2, d0, d1, d2, count, thr);
                continue;
            }
            // k counts from the call's own first row, so position.y is added to keep the pattern
            // unbroken from one call to the next.
            const int y = origin.y + position.y + k;
            const uint8_t* row = kPatterns[m - FirstPattern][mod4(y)];
            const int x0 = origin.x + position.x;
            for (int x = 0; x < count; ++x) {
                // Luminance below 16 gives darkness 16, which no entry exceeds, so it stays black;
                // 255 alone gives 0, which every entry exceeds.
                const int d = darkness(luminance8(s0[x], s1[x], s2[x]));
                d0[x] = d1[x] = d2[x] = d < row[mod4(x0 + x)] ? 0xFFFF : 0;
            }
        }
    });
    return true;
}

} // namespace QV
