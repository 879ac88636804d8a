// Coverage modulation: the coverage of each pixel scaled by how much of an
// edge (or how close to a reference colour) the pixel is.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "filters/framework/FilterBuffFrame.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// Drops the fraction and caps at 0xFFFF: 20000 gives 141.
uint16_t rootOf(int64_t sumOfSquares)
{
    return clamp16(static_cast<int64_t>(std::sqrt(static_cast<double>(sumOfSquares))));
}

// The largest of the eight half-ring responses: five neighbours on one side
// less the other three less twice the centre (a flat area gives 0).
int64_t compass(const int64_t n[8], int64_t c)
{
    // Ring order UL, U, UR, R, DR, D, DL, L.
    int64_t best = 0;
    int64_t total = 0;
    for (int i = 0; i < 8; ++i)
        total += n[i];
    for (int d = 0; d < 8; ++d) {
        int64_t five = 0;
        for (int k = 0; k < 5; ++k)
            five += n[(d + k) % 8];
        const int64_t three = total - five;
        // Five neighbours of 100 against three of 40 and a centre of 40 give 500 - 120 - 80 = 300.
        const int64_t r = five - three - 2 * c;
        best = std::max(best, r);
    }
    // Negative responses count as 0: a lone point of 100 among zeros gets -200 from every
    // direction and answers 0.
    return best;
}

} // namespace

// Maps a factor to 0 up to 0xFFFF - t and then ramps it linearly to 0xFFFF, where t is the
// threshold read as unsigned. With t = 16384 and f = 57343, d is 8192 and the answer 32767.
uint16_t edgeThresholdFactor(uint32_t f, int16_t threshold)
{
    // The same result as the ramp with t = 0xFFFF, where d equals f.
    if (threshold == -1)
        return static_cast<uint16_t>(f);
    const uint32_t t = static_cast<uint16_t>(threshold);
    if (f + t <= 0xFFFF)
        return 0;
    const uint32_t d = f + t - 0xFFFF;
    // t is not 0 here, since d is at least 1, so the division is defined.
    if (d < t)
        return static_cast<uint16_t>(static_cast<uint64_t>(d) * 0xFFFF / t);
    return 0xFFFF;
}

void Pinsel::FilterBuff::Frame::modulate(int top, int bottom)
{
    const int mode = f_.edgeMode;
    if (mode < 1 || mode > 5)
        return;
    const int w = stride_;
    const int h = blocksHigh_ * 64;
    top = std::max(top, 0);
    bottom = std::min(bottom, h);
    if (top >= bottom)
        return;
    // Each factor reads the coverage as filled, never a modulated one, so
    // rows give the same factors whichever band modulates them.
    const uint16_t* raw = rawCoverage();
    uint16_t* cov = coverage();
    const uint16_t* smask = sourceMask();
    uint16_t* dmask = destinationMask();
    static const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    // Both first and last belong to the range. A row writes only its own entries of cov and dmask,
    // so rows do not disturb one another.
    ParallelRows::run(bottom - top, 8, [&](int first, int last) {
        for (int y = top + first; y <= top + last; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = static_cast<size_t>(y) * w + x;
                uint32_t F = 0;
                if (mode == 5) {
                    const PixelValues& ref = f_.referenceColour;
                    int64_t pmin = 0xFFFF, pmax = 0, rmin = 0xFFFF, rmax = 0;
                    for (int c = 0; c < channels_; ++c) {
                        const int64_t p = source(c)[at];
                        const int64_t r = c < ref.count() ? *ref.at(c) : 0;
                        pmin = std::min(pmin, p);
                        pmax = std::max(pmax, p);
                        rmin = std::min(rmin, r);
                        rmax = std::max(rmax, r);
                    }
                    int64_t S = 0xFFFF;
                    for (int c = 0; c < channels_; ++c) {
                        const int64_t p = source(c)[at];
                        const int64_t r = c < ref.count() ? *ref.at(c) : 0;
                        // Subtracting each side's minimum compares the spread between channels
                        // alone, so a shift common to all channels costs nothing here; the worst
                        // channel decides.
                        S = std::min(S, 0xFFFF - abs64((p - pmin) - (r - rmin)));
                    }
                    S = std::max<int64_t>(S, 0);
                    // The shared level is judged here, through the maxima and then the minima.
                    // Each division rounds down, so even an exact match goes from 65535 to 65534
                    // and then 65533.
                    int64_t v = S * (0xFFFF - abs64(pmax - rmax)) / 0x10000;
                    v = v * (0xFFFF - abs64(pmin - rmin)) / 0x10000;
                    F = clamp16(v);
                    F = edgeThresholdFactor(F, f_.edgeThreshold);
                    if (f_.edgeInvert)
                        F = 0xFFFF - F;
                    dmask[at] = static_cast<uint16_t>(F);
                } else if (dmask[at] != 0) {
                    // A pixel whose destination mask is 0 skips this branch and keeps F at 0, so
                    // its coverage becomes 0 even with edgeInvert set.
                    for (int c = 0; c < channels_; ++c) {
                        const uint16_t* s = source(c);
                        const int64_t C = s[at];
                        int64_t n[8];
                        for (int k = 0; k < 8; ++k) {
                            const int xx = x + dx[k], yy = y + dy[k];
                            // A neighbour off the frame, uncovered or masked out takes the
                            // centre's value, so the border of the covered area does not itself
                            // read as an edge.
                            n[k] = C;
                            if (xx >= 0 && xx < w && yy >= 0 && yy < h) {
                                const size_t q = static_cast<size_t>(yy) * w + xx;
                                if (raw[q] != 0 && smask[q] != 0)
                                    n[k] = s[q];
                            }
                        }
                        const int64_t UL = n[0], U = n[1], UR = n[2], R = n[3], DR = n[4], D = n[5], DL = n[6],
                                      L = n[7];
                        int64_t v = 0;
                        if (mode == 1) {
                            v = compass(n, C);
                        } else if (mode == 2) {
                            // Differences along the two diagonals of the 2 by 2 square to the
                            // lower right, the Roberts cross.
                            v = rootOf((C - DR) * (C - DR) + (R - D) * (R - D));
                        } else if (mode == 3) {
                            // The Sobel gradients. Across a vertical step of 100 gx is 400, and
                            // for large samples the squares need 64 bits.
                            const int64_t gx = DR + 2 * (R - L) + UR - UL - DL;
                            const int64_t gy = DR + 2 * (D - U) + DL - UL - UR;
                            v = rootOf(gx * gx + gy * gy);
                        } else {
                            v = rootOf((C - R) * (C - R) + (C - D) * (C - D));
                        }
                        // The strongest channel wins, so an edge present in just one channel
                        // counts in full.
                        F = std::max<uint32_t>(F, clamp16(v));
                    }
                    // Inverted before the threshold, unlike mode 5, so the ramp acts on the
                    // inverted value: a flat area starts from 0xFFFF.
                    if (f_.edgeInvert)
                        F = 0xFFFF - F;
                    F = edgeThresholdFactor(F, f_.edgeThreshold);
                }
                // A full factor is taken apart because the shift would lose one: 32768 * 0xFFFF >>
                // 16 is 32767. The product of two 16-bit values fits the unsigned 32 bits.
                cov[at] = F == 0xFFFF ? raw[at] : static_cast<uint16_t>((static_cast<uint32_t>(raw[at]) * F) >> 16);
            }
    });
}

} // namespace QV
