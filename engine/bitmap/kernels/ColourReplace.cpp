/*
 * Swaps a source colour in planar 16-bit pixels for a target colour, or takes it out into
 * transparency, and separately fills transparent pixels with a colour. For a replacement each
 * pixel gets a likeness to the source colour, which replacePixel stretches by the tolerance, tests
 * against the softness threshold and scales by the mask. The resulting weight says how much source
 * colour is unmixed from the pixel and how much target goes in. Pixels and alpha are changed in
 * place, so a pixel's alpha is read before the result is stored. The fixed point takes 65535 as
 * one.
 */
#include "engine/bitmap/kernels/ColourReplace.h"

#include <cmath>


namespace QV {

namespace {

// Size of the per-pixel arrays on the stack. The run functions leave the pixels alone above this
// count, while colorLikeness compares just the first 16 channels.
constexpr int kReplaceMaxChannels = 16;

// x * y / 65535 in the 16-bit fixed point of these kernels.
inline uint32_t fixScaled(uint32_t x, uint32_t y)
{
    // Adding y >> 15 turns 65535 into 65536, so scaling by full weight returns x exactly.
    return static_cast<uint32_t>((static_cast<uint64_t>(x) * (y + (y >> 15))) >> 16);
}

// a * 65535 / d, 65535 when the divisor is not larger.
inline uint32_t shareOf(uint32_t a, uint32_t d) { return a >= d ? 0xFFFFu : a * 0xFFFFu / d; }

inline uint16_t clampToSample(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// Values at or below 65535 - t become 0, the rest map onto 0..65535.
inline uint32_t stretchByTolerance(uint32_t v, uint32_t t)
{
    // With t = 65535 nothing is cut off. With t = 0 every sample value falls under the next test,
    // so the division never sees a zero.
    if (t >= 0xFFFF)
        return v;
    if (v <= 0xFFFF - t)
        return 0;
    // For t = 16384 the cut is at 49151, and 57343 becomes 8192 * 65535 / 16384 = 32767.
    return (v - (0xFFFF - t)) * 0xFFFFu / t;
}

struct ChannelExtent {
    // Inverted start values, so the first channel sets both; signed, so that differences may go
    // below zero.
    int32_t min = 0xFFFF, max = 0;
};

inline ChannelExtent channelExtent(const uint16_t* v, int n)
{
    ChannelExtent e;
    for (int c = 0; c < n; ++c) {
        e.min = v[c] < e.min ? v[c] : e.min;
        e.max = v[c] > e.max ? v[c] : e.max;
    }
    return e;
}

// The largest difference of the channels' spreads above their minima.
inline int32_t worstSpread(const uint16_t* a, const ChannelExtent& ea, const uint16_t* b, const ChannelExtent& eb,
                           int n)
{
    int32_t worst = 0;
    for (int c = 0; c < n; ++c) {
        // Taking off each colour's minimum ignores a shift common to all channels: (100, 300) and
        // (1100, 1300) differ by 0 here. The minimum and maximum terms catch that shift.
        int32_t d = (a[c] - ea.min) - (b[c] - eb.min);
        d = d < 0 ? -d : d;
        worst = d > worst ? d : worst;
    }
    return worst;
}

// Gives what colorLikeness gives with all three terms, multiplied in the same order so the
// truncation agrees. Taking the extents as arguments lets the flat-colour loop compute the
// source's once.
inline uint16_t likenessOf(const uint16_t* a, const ChannelExtent& ea, const uint16_t* b, const ChannelExtent& eb,
                           int n)
{
    const int32_t worst = worstSpread(a, ea, b, eb, n);
    const int32_t dMax = ea.max > eb.max ? ea.max - eb.max : eb.max - ea.max;
    const int32_t dMin = ea.min > eb.min ? ea.min - eb.min : eb.min - ea.min;
    return static_cast<uint16_t>(fixScaled(fixScaled(0xFFFFu - worst, 0xFFFFu - dMax), 0xFFFFu - dMin));
}

// One pixel of the replacement; E and F the pixel's and the source
// colour's alpha, like the likeness already computed.
inline void replacePixel(int n, uint16_t* p, uint16_t& alphaOut, const uint16_t* s, uint32_t E, uint32_t F,
                         uint32_t L, uint32_t m, const uint16_t* target, uint32_t A, bool haveTarget,
                         uint32_t tolerance, uint32_t threshold)
{
    L = stretchByTolerance(L, tolerance);
    // Tested before the mask is applied, so a weak mask softens the change but does not decide
    // whether it happens. A likeness of 0 stops here even with a threshold of 0.
    if (L <= threshold)
        return;
    const uint32_t w = fixScaled(L, m);
    // Amount of source colour to take out. Even full F and w give 65534, so 0xFFFF - h stays at
    // least 1 as a divisor.
    const uint32_t h = (F * w) >> 16;
    if (!haveTarget) {
        // Two forms so both ends come out exact: h = 0 keeps E, and h = 65534 gives 0.
        alphaOut = static_cast<uint16_t>(h < 0x8000 ? (E * (0x10000u - h)) >> 16 : (E * (0xFFFFu - h)) >> 16);
        if (h >= 0xFFFF)
            return;
        for (int c = 0; c < n; ++c) {
            // Solves p = s * h + rest * (1 - h) for the rest. With p = 30000, s = 20000 and h =
            // 32768 that is (30000 - 10000) * 65535 / 32767 = 40000. A pixel darker than its
            // source part goes negative and is clamped to 0.
            const int64_t v = (static_cast<int64_t>(p[c]) - static_cast<int64_t>(s[c]) * h / 0x10000) * 0xFFFF /
                              static_cast<int64_t>(0xFFFF - h);
            p[c] = clampToSample(v);
        }
        return;
    }
    const uint32_t g = (w * A) >> 16;
    // The target at g is laid over the alpha left after removing h. An opaque pixel stays opaque,
    // since the fraction cancels to 65535 - g. When E is below h the term is negative, hence the
    // signed type and the clamp.
    int64_t na = h >= 0xFFFF ? g
                             : static_cast<int64_t>(g) + static_cast<int64_t>(0xFFFF - g) *
                                                             (static_cast<int64_t>(E) - static_cast<int64_t>(h)) /
                                                             static_cast<int64_t>(0xFFFF - h);
    const uint16_t newAlpha = clampToSample(na);
    // K is the source's share of the old colour, J the target's share of the new one, and V
    // rescales what remains. shareOf returns 65535 for a zero divisor, which covers E = 0,
    // newAlpha = 0 and K = 65535.
    const uint32_t K = shareOf(h, E);
    const uint32_t J = shareOf(g, newAlpha);
    const uint32_t V = shareOf(0xFFFF - J, 0xFFFF - K);
    for (int c = 0; c < n; ++c) {
        const int64_t rest = static_cast<int64_t>(p[c]) - ((static_cast<int64_t>(K) * s[c]) >> 16);
        const int64_t v = (static_cast<int64_t>(J) * target[c] + static_cast<int64_t>(V) * rest) >> 16;
        p[c] = clampToSample(v);
    }
    alphaOut = newAlpha;
}

bool allOpaque(const uint16_t* a, int n)
{
    // One bit missing in one sample clears it in the AND, so only a run of 65535 passes.
    uint32_t all = 0xFFFF;
    for (int i = 0; i < n; ++i)
        all &= a[i];
    return all == 0xFFFF;
}

bool planesUniform(const uint16_t* const* planes, int channels, int n)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 1; i < n; ++i)
            if (planes[c][i] != planes[c][0])
                return false;
    return true;
}

} // namespace

uint16_t colorLikeness(const uint16_t* a, const uint16_t* b, int channels, bool pattern, bool floor, bool peak)
{
    if (channels <= 0)
        return 0xFFFF;
    const int n = channels > kReplaceMaxChannels ? kReplaceMaxChannels : channels;
    const ChannelExtent ea = channelExtent(a, n), eb = channelExtent(b, n);
    uint32_t terms[3];
    int count = 0;
    if (pattern)
        terms[count++] = 0xFFFFu - static_cast<uint32_t>(worstSpread(a, ea, b, eb, n));
    if (peak)
        terms[count++] = 0xFFFFu - static_cast<uint32_t>(ea.max > eb.max ? ea.max - eb.max : eb.max - ea.max);
    if (floor)
        terms[count++] = 0xFFFFu - static_cast<uint32_t>(ea.min > eb.min ? ea.min - eb.min : eb.min - ea.min);
    // With no term chosen all colours count as alike.
    if (count == 0)
        return 0xFFFF;
    uint32_t r = terms[0];
    for (int k = 1; k < count; ++k)
        r = fixScaled(r, terms[k]);
    return static_cast<uint16_t>(r);
}

uint32_t softnessThreshold(float softness)
{
    const double d = static_cast<double>(softness) * 65536.0;
    // Written as a negation so that NaN also gives 0.
    if (!(d > 0.0))
        return 0;
    // 65536 lies above every likeness, so a softness of 1 or more lets no pixel change.
    if (d >= 65536.0)
        return 65536;
    return static_cast<uint32_t>(d);
}

void replaceColorRuns(int bytesPerPlane, int channels, uint16_t* const* pixels, uint16_t* alpha,
                      const uint16_t* const* sourceColour, const uint16_t* sourceAlpha,
                      const uint16_t* const* targetColour, const uint16_t* targetAlpha, const uint16_t* mask,
                      uint16_t tolerance, float softness)
{
    const int n = bytesPerPlane / 2;
    if (n <= 0 || channels <= 0 || channels > kReplaceMaxChannels)
        return;
    const uint32_t threshold = softnessThreshold(softness);
    const bool haveTarget = targetColour != nullptr;
    uint16_t p[kReplaceMaxChannels], s[kReplaceMaxChannels], t[kReplaceMaxChannels] = {};

    // Opaque pixels against an opaque flat colour: the alpha ratio is 1 and
    // the colour's extent is the same for every pixel.
    if (allOpaque(alpha, n) && allOpaque(sourceAlpha, n) && planesUniform(sourceColour, channels, n) &&
        (!haveTarget || planesUniform(targetColour, channels, n))) {
        for (int c = 0; c < channels; ++c) {
            // Each plane holds one value here, so entry 0 stands for the run. The target's alpha
            // may still vary and is read per pixel.
            s[c] = sourceColour[c][0];
            if (haveTarget)
                t[c] = targetColour[c][0];
        }
        const ChannelExtent es = channelExtent(s, channels);
        for (int i = 0; i < n; ++i) {
            const uint32_t m = mask ? mask[i] : 0xFFFF;
            if (m == 0)
                continue;
            bool same = true;
            for (int c = 0; c < channels; ++c) {
                p[c] = pixels[c][i];
                same = same && p[c] == s[c];
            }
            const uint32_t L = same ? 0xFFFF : likenessOf(p, channelExtent(p, channels), s, es, channels);
            const uint32_t A = haveTarget ? (targetAlpha ? targetAlpha[i] : 0xFFFF) : 0;
            replacePixel(channels, p, alpha[i], s, 0xFFFF, 0xFFFF, L, m, t, A, haveTarget, tolerance, threshold);
            for (int c = 0; c < channels; ++c)
                pixels[c][i] = p[c];
        }
        return;
    }

    for (int i = 0; i < n; ++i) {
        const uint32_t m = mask ? mask[i] : 0xFFFF;
        if (m == 0)
            continue;
        const uint32_t E = alpha[i], F = sourceAlpha[i];
        bool same = E == F;
        for (int c = 0; c < channels; ++c) {
            p[c] = pixels[c][i];
            s[c] = sourceColour[c][i];
            if (haveTarget)
                t[c] = targetColour[c][i];
            same = same && p[c] == s[c];
        }
        uint32_t L = 0xFFFF;
        if (!same) {
            const uint64_t like = colorLikeness(p, s, channels, true, true, true);
            // The likeness follows the alpha ratio: a perfect match with E = 32768 and F = 65535
            // drops to 32768. A pixel more opaque than the source can exceed full and is capped. A
            // source alpha of 0 gives 0, which leaves the pixel unchanged.
            const uint64_t r = F == 0 ? 0 : like * E / F;
            L = r > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(r);
        }
        const uint32_t A = haveTarget ? (targetAlpha ? targetAlpha[i] : 0xFFFF) : 0;
        replacePixel(channels, p, alpha[i], s, E, F, L, m, t, A, haveTarget, tolerance, threshold);
        // When replacePixel returned early, p still holds the old samples and this changes
        // nothing.
        for (int c = 0; c < channels; ++c)
            pixels[c][i] = p[c];
    }
}

void fillTransparentRuns(int bytesPerPlane, int channels, uint16_t* const* pixels, uint16_t* alpha,
                         const uint16_t* const* colour, const uint16_t* colourAlpha, const uint16_t* mask,
                         uint16_t tolerance)
{
    const int n = bytesPerPlane / 2;
    if (n <= 0 || channels <= 0 || channels > kReplaceMaxChannels)
        return;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = mask ? mask[i] : 0xFFFF;
        if (m == 0 || alpha[i] == 0xFFFF)
            continue;
        // Alpha at or below 65535 - tolerance counts as fully transparent.
        const uint32_t l = stretchByTolerance(alpha[i], tolerance);
        const uint32_t hi = fixScaled(0xFFFF - l, m);
        const uint32_t A = colourAlpha ? colourAlpha[i] : 0xFFFF;
        const uint32_t g = fixScaled(A, hi);
        // The colour's share of the result. With full tolerance, mask and colour alpha, an alpha
        // of 16384 gives g = 49151 and u = 49151, so the pixel moves three quarters of the way.
        // With l = 0 the old colour has no say.
        const uint32_t u = l == 0 ? 0xFFFF : shareOf(g, l + g);
        for (int c = 0; c < channels; ++c) {
            const int64_t pv = pixels[c][i];
            pixels[c][i] = clampToSample(pv + (((static_cast<int64_t>(colour[c][i]) - pv) * u) >> 16));
        }
        // Cannot overflow: g is at most hi, and hi at most 65535 - l.
        alpha[i] = static_cast<uint16_t>(l + g);
    }
}

} // namespace QV
