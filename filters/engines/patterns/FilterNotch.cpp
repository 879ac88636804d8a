/*
 * Covers the picture with overlapping teeth, one for each square block of source pixels in a band.
 * margins has to run first: it seeds the random numbers, zeroes the band counter and derives the
 * limits used later. processBuffer then has drawBand walk the blocks from left to right;
 * takeSample gives each block its mean colour and random outline, and Tooth::put blends single
 * pixels into the destination. The counter ties a call to its rows, so bands must arrive from the
 * top down.
 */
#include "filters/engines/patterns/FilterNotch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "filters/engines/common/FilterClock.h"

namespace QV {

FilterNotch::FilterNotch() {}

FilterNotchWithData::FilterNotchWithData(int c, int s, int v, int w)
{
    curved = c ? 1 : 0;
    size = std::clamp(s, 8, 200);
    variation = std::clamp(v, 0, 100);
    sway = std::clamp(w, 0, 100);
}

void FilterNotch::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = size;
    top = int(2.5 * s);
    bottom = 2 * s;
    left = right = s;
    lines = s;
    merge = 1;
    bandCounter_ = 0;
    random_.srand(FilterClock::nowSeconds());
    random_.discard(13);
    // Size 16 and variation 50 give int(19.2) = 19 here and, for straight teeth, an amplitude_ of
    // 32768 * 75 / 100 = 24576. The floor of 2 keeps the modulo in takeSample valid when variation
    // is 0.
    peakLimit_ = std::max(2, int(s * 2.4 * variation * 0.01));
    amplitude_ = (curved ? 20480 : 32768) * (variation / 2 + 50) / 100;
}

// Colour is averaged over the pixels with a non-zero mask, alpha over all the block's pixels
// inside the picture, so transparent pixels thin the tooth without darkening it. The random draws
// share one sequence: adding or reordering one changes the teeth that follow.
FilterNotch::Sample FilterNotch::takeSample(int x, int stride, uint16_t* const* source,
                                            const uint16_t* sourceMask) const
{
    const int s = size;
    uint64_t sum[3] = {0, 0, 0}, alpha = 0;
    uint32_t opaque = 0, pixels = 0;
    for (int r = 0; r < s; ++r) {
        if (int64_t(bandCounter_) * s + r >= workH_)
            break;
        for (int c = x; c < x + s && c < workW_; ++c) {
            const ptrdiff_t at = ptrdiff_t(r) * stride + c;
            ++pixels;
            alpha += sourceMask[at];
            if (sourceMask[at] == 0)
                continue;
            ++opaque;
            for (int k = 0; k < 3; ++k)
                sum[k] += source[k][at];
        }
    }
    Sample out;
    uint16_t rgb[3];
    for (int k = 0; k < 3; ++k) {
        rgb[k] = opaque ? uint16_t(sum[k] / opaque) : 0;
        if (underlay_)
            rgb[k] >>= 1;
    }
    out.colour = Color16(rgb[0], rgb[1], rgb[2], pixels ? uint16_t(alpha / pixels) : 0);
    float o = 0;
    if (sway > 0) {
        const int r1 = random_.rand(), r2 = random_.rand();
        o = float((r2 % 2 ? 1 : -1) * (r1 % (sway + 1))) * 0.01f;
    }
    // Size 16 with sway 100 keeps the tip between 1.6 and 14.4, so it stays within the tooth's own
    // width.
    out.peakX = float(s) * 0.4f * o + 0.5f * float(s);
    out.peak = random_.rand() % peakLimit_ + 1;
    out.valley = random_.rand() % (2 * s / 3) + 1;
    return out;
}

void FilterNotch::Tooth::put(int c, int r, float k) const
{
    const int col = x + c;
    if (k <= 0 || col < lowColumn || col > highColumn || r < lowRow || r > highRow)
        return;
    const FilterNotch& e = *engine;
    const int s = e.size;
    // At either edge the mix is half cur and half neighbour, in the middle it is cur alone. The
    // adjoining tooth makes the same mix from its side, so the colours meet without a step.
    const float f = float(c) / float(s - 1);
    float wc, wo;
    const Sample* o;
    if (f <= 0.5f) {
        wc = f + 0.5f, wo = 0.5f - f, o = prev;
    } else {
        wc = 1.5f - f, wo = f - 0.5f, o = next;
    }
    const Color16& oc = o->colour;
    const Color16& cc = cur->colour;
    const int alpha = int(wo * float(oc.a) + wc * float(cc.a));
    const uint16_t oRgb[3] = {oc.r, oc.g, oc.b}, cRgb[3] = {cc.r, cc.g, cc.b};
    // 0 at the highest possible peak and 1 at row 2 * size; the shading below adds the full
    // amplitude_ at 0, nothing at 0.5, and subtracts it all at 1.
    const float u = float(r + e.peakLimit_) / float(2 * s + e.peakLimit_);
    const ptrdiff_t at = ptrdiff_t(r) * stride + col;
    for (int i = 0; i < 3; ++i) {
        int v;
        // A block without visible pixels has black as its colour, so it must not enter the mix;
        // only alpha still fades towards it.
        if (oc.a && cc.a)
            v = int(wo * float(oRgb[i]) + wc * float(cRgb[i]));
        else if (cc.a)
            v = cRgb[i];
        else if (oc.a)
            v = oRgb[i];
        else
            v = 0;
        int shaded;
        if (u < 0.5f)
            shaded = std::min(0xFFFF, int(float(v) + float(e.amplitude_) * 2 * (0.5f - u)));
        else
            shaded = std::max(0, int(float(v) - float(e.amplitude_) * 2 * (u - 0.5f)));
        uint16_t& d = destination[i][at];
        d = uint16_t(float(shaded) * k + float(d) * (1 - k));
    }
    uint16_t& m = destinationMask[at];
    m = uint16_t(float(m) * (1 - k) + float(alpha) * k);
}

void FilterNotch::drawBand(int stride, uint16_t* const* source, const uint16_t* sourceMask,
                           uint16_t* const* destination, uint16_t* destinationMask)
{
    const int s = size;
    Sample prev, cur, next;
    cur = next = takeSample(0, stride, source, sourceMask);
    for (int x = 0; x < workW_; x += s) {
        prev = Sample();
        prev.colour = cur.colour;
        prev.valley = next.valley;
        cur = next;
        // Past the last block next keeps its value and equals cur, so the right edge blends with
        // itself, as the left edge does at x = 0.
        if (x + s < workW_)
            next = takeSample(x + s, stride, source, sourceMask);
        // These bounds repeat the margins requested above; change both together, or put writes
        // outside the buffer.
        const Tooth t{this, x, &prev, &cur, &next, stride, destination, destinationMask,
                      -int(2.5 * s), 3 * s - 1, -s, workW_ - 1 + s};
        if (curved && !underlay_)
            curvedTooth(t);
        else
            straightTooth(t);
    }
}

} // namespace QV

namespace QV {

bool FilterNotch::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point&, uint16_t*, int channels,
                                uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                                uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    // The first band is drawn twice: straight teeth in halved colours go underneath, then the
    // normal ones on top. takeSample and drawBand both read underlay_, so it must be cleared
    // before the second call.
    if (bandCounter_ == 0) {
        workW_ = std::abs(rect.right - rect.left) + 1;
        workH_ = std::abs(rect.bottom - rect.top) + 1;
        underlay_ = true;
        drawBand(stride, source, sourceMask, destination, destinationMask);
        underlay_ = false;
    }
    drawBand(stride, source, sourceMask, destination, destinationMask);
    ++bandCounter_;
    return true;
}

} // namespace QV
