/*
 * Replaces or fills colours one pixel at a time in 64-bit integers, writing the result over the
 * block's colour and alpha planes. The replacement rates each pixel's likeness to the source
 * colour, stretches it by the tolerance and scales it by the mask; that share of the source is
 * then taken out, and the target, if there is one, put in. The fill stretches the pixel's own
 * alpha instead and gives the colour what is missing to full opacity.
 */
#include "filters/engines/color/tests/ColourReplaceReference.h"

#include <algorithm>
#include <cstdlib>

namespace QV::replace_ref {

int64_t clampRef(int64_t v) { return v < 0 ? 0 : v > 65535 ? 65535 : v; }
// Adding the top bit turns a y of 65535 into 65536, so a full factor returns x unchanged.
int64_t fixMul(int64_t x, int64_t y) { return (x * (y + (y >> 15))) >> 16; }
int64_t ratioRef(int64_t a, int64_t d) { return a >= d ? 65535 : a * 65535 / d; }

int64_t likenessRef(const int64_t* a, const int64_t* b)
{
    int64_t mina = 65535, maxa = 0, minb = 65535, maxb = 0;
    for (int c = 0; c < 3; ++c) {
        mina = std::min(mina, a[c]), maxa = std::max(maxa, a[c]);
        minb = std::min(minb, b[c]), maxb = std::max(maxb, b[c]);
    }
    int64_t worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs((a[c] - mina) - (b[c] - minb)));
    return fixMul(fixMul(65535 - worst, 65535 - std::abs(maxa - maxb)), 65535 - std::abs(mina - minb));
}

// With t = 30000, 35535 gives 0 and 50535 gives 15000 * 65535 / 30000 = 32767. At t = 0 the
// comparison catches every 16-bit v before the division.
int64_t stretchRef(int64_t v, int64_t t)
{
    if (t >= 65535)
        return v;
    return v <= 65535 - t ? 0 : (v - (65535 - t)) * 65535 / t;
}
void replaceRef(Block& b, bool withTarget, bool withMask, int64_t t, float softness)
{
    const int64_t thr = static_cast<int64_t>(static_cast<double>(softness) * 65536.0);
    for (int i = 0; i < kN; ++i) {
        const int64_t m = withMask ? b.mask[i] : 65535;
        if (m == 0)
            continue;
        int64_t p[3], s[3];
        bool same = b.alpha[i] == b.srcAlpha[i];
        for (int c = 0; c < 3; ++c) {
            p[c] = b.p[c][i], s[c] = b.src[c][i];
            same = same && p[c] == s[c];
        }
        const int64_t E = b.alpha[i], F = b.srcAlpha[i];
        int64_t L = same ? 65535 : F == 0 ? 0 : std::min<int64_t>(65535, likenessRef(p, s) * E / F);
        L = stretchRef(L, t);
        if (L <= thr)
            continue;
        const int64_t w = fixMul(L, m);
        // Even at full F and w this is 65534, so 65535 - h stays above 0 as a divisor.
        const int64_t h = F * w >> 16;
        if (!withTarget) {
            b.alpha[i] = static_cast<uint16_t>(h < 32768 ? E * (65536 - h) >> 16 : E * (65535 - h) >> 16);
            for (int c = 0; c < 3; ++c)
                b.p[c][i] = static_cast<uint16_t>(clampRef((p[c] - s[c] * h / 65536) * 65535 / (65535 - h)));
            continue;
        }
        const int64_t A = b.tgtAlpha[i];
        const int64_t g = w * A >> 16;
        const int64_t na = clampRef(h == 65535 ? g : g + (65535 - g) * (E - h) / (65535 - h));
        const int64_t K = ratioRef(h, E), J = ratioRef(g, na);
        // What is left of the pixel keeps full weight unless the target's share J exceeds the
        // removed share K: K = 32767 and J = 49151 give 32767, about half.
        const int64_t V = K >= J || K == 65535 ? 65535 : (65535 - J) * 65535 / (65535 - K);
        for (int c = 0; c < 3; ++c)
            b.p[c][i] = static_cast<uint16_t>(clampRef((J * b.tgt[c][i] + V * (p[c] - (K * s[c] >> 16))) >> 16));
        b.alpha[i] = static_cast<uint16_t>(na);
    }
}

void fillRef(Block& b, bool withMask, bool withAlpha, int64_t t)
{
    for (int i = 0; i < kN; ++i) {
        const int64_t m = withMask ? b.mask[i] : 65535;
        if (m == 0 || b.alpha[i] == 65535)
            continue;
        const int64_t l = stretchRef(b.alpha[i], t);
        const int64_t hi = fixMul(65535 - l, m);
        const int64_t g = fixMul(withAlpha ? b.tgtAlpha[i] : 65535, hi);
        const int64_t u = l == 0 ? 65535 : ratioRef(g, l + g);
        for (int c = 0; c < 3; ++c) {
            const int64_t p = b.p[c][i];
            b.p[c][i] = static_cast<uint16_t>(clampRef(p + (((b.tgt[c][i] - p) * u) >> 16)));
        }
        // No clamp is needed, since g is at most 65535 - l.
        b.alpha[i] = static_cast<uint16_t>(l + g);
    }
}

} // namespace QV::replace_ref
