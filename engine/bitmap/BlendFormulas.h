#pragma once
// Per-sample arithmetic of the blend modes, the coverage combine and the
// coverage accumulation. The tile kernels apply these sample by sample; they
// are also the reference the kernels are tested against.
#include <cstdint>

#include "engine/bitmap/ColourConversion.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/QVGlobal.h"

namespace QV::blend {

using QV::sc;

// a * 65535 / d, saturated, through the engine's reciprocal table.
inline uint16_t ratio16(uint32_t a, uint32_t d)
{
    return QV::ratio16(static_cast<uint16_t>(a), static_cast<uint16_t>(d));
}

// Moves a toward x by the factor f, with the floor shift.
inline uint16_t lerp(uint32_t a, uint32_t x, uint32_t f) { return QV::lerp16(a, x, f); }

inline uint16_t multiply(uint32_t b, uint32_t l) { return static_cast<uint16_t>((b * sc(l)) >> 16); }
inline uint16_t screen(uint32_t b, uint32_t l)
{
    return static_cast<uint16_t>(0xFFFF - ((sc(0xFFFF - l) * (0xFFFF - b)) >> 16));
}

// Modes 2 to 9; any other mode leaves the backdrop sample.
inline uint16_t channelSample(int mode, uint32_t b, uint32_t l)
{
    switch (mode) {
    case 2: return multiply(b, l);
    case 3: return static_cast<uint16_t>((b * sc(0xFFFF - l)) >> 16);
    case 4: return screen(b, l);
    case 5: return static_cast<uint16_t>(b > l ? b : l);
    case 6: return static_cast<uint16_t>(b < l ? b : l);
    case 7: return static_cast<uint16_t>(b + l >= 0xFFFF ? 0xFFFF : b + l);
    case 8: return static_cast<uint16_t>(l < b ? b - l : 0);
    case 9: return lerp(multiply(b, l), screen(b, l), b);
    default: return static_cast<uint16_t>(b);
    }
}

// Modes 2 to 9 in branch-free form over one row of a tile; each agrees
// with channelSample for every pair of samples (proven in the formula
// tests). A product of a product does not vectorise as 16-bit lanes, so
// every stage that multiplies a computed value is a loop of its own over
// a row held in the first cache level. out may be b or l.
constexpr int kRow = 64;

template <int Mode>
inline void channelRow(uint16_t* out, const uint16_t* b, const uint16_t* l)
{
    if constexpr (Mode == 9) {
        uint16_t mul[kRow], scr[kRow];
        for (int i = 0; i < kRow; ++i)
            mul[i] = mul16Flat(b[i], l[i]);
        for (int i = 0; i < kRow; ++i)
            scr[i] = inv16(mul16Flat(inv16(b[i]), inv16(l[i])));
        for (int i = 0; i < kRow; ++i)
            out[i] = lerp16Flat(mul[i], scr[i], b[i]);
    } else {
        for (int i = 0; i < kRow; ++i) {
            const uint16_t bv = b[i], lv = l[i];
            uint16_t r;
            if constexpr (Mode == 2) {
                r = mul16Flat(bv, lv);
            } else if constexpr (Mode == 3) {
                r = mul16Flat(bv, inv16(lv));
            } else if constexpr (Mode == 4) {
                r = inv16(mul16Flat(inv16(bv), inv16(lv)));
            } else if constexpr (Mode == 5) {
                r = bv > lv ? bv : lv;
            } else if constexpr (Mode == 6) {
                r = bv < lv ? bv : lv;
            } else if constexpr (Mode == 7) {
                const uint16_t sum = static_cast<uint16_t>(bv + lv);
                r = sum < bv ? 0xFFFF : sum;
            } else {
                r = static_cast<uint16_t>(lv < bv ? bv - lv : 0);
            }
            out[i] = r;
        }
    }
}

// Modes 1029 to 1032 over one row of pixels in branch-free form; each
// agrees with rgbPixel (tested over dense pixels). Saturated sums are taken
// as 16-bit sums that wrapped; the products are the flat forms. out aliases
// no input.
template <int Mode>
inline void dodgeBurnRow(const uint16_t* const bk[3], const uint16_t* const ly[3], uint16_t* const out[3])
{
    uint16_t top[kRow], invBottom[kRow], ls[kRow];
    for (int i = 0; i < kRow; ++i) {
        const uint16_t b0 = bk[0][i], b1 = bk[1][i], b2 = bk[2][i];
        const uint16_t hi01 = b0 > b1 ? b0 : b1, lo01 = b0 < b1 ? b0 : b1;
        top[i] = hi01 > b2 ? hi01 : b2;
        invBottom[i] = inv16(lo01 < b2 ? lo01 : b2);
        const uint32_t l0 = ly[0][i], l1 = ly[1][i], l2 = ly[2][i];
        ls[i] = static_cast<uint16_t>((76 * l0 + 151 * l1 + 29 * l2) >> 8);
    }
    for (int c = 0; c < 3; ++c) {
        const uint16_t* cbp = bk[c];
        const uint16_t* csp = ly[c];
        uint16_t* o = out[c];
        if constexpr (Mode == 1031) {
            uint16_t mul[kRow], scr[kRow];
            for (int i = 0; i < kRow; ++i)
                mul[i] = mul16Flat(cbp[i], csp[i]);
            for (int i = 0; i < kRow; ++i)
                scr[i] = inv16(mul16Flat(inv16(cbp[i]), inv16(csp[i])));
            for (int i = 0; i < kRow; ++i)
                o[i] = lerp16Flat(mul[i], scr[i], ls[i]);
        } else {
            uint16_t dodge[kRow], burn[kRow];
            for (int i = 0; i < kRow; ++i) {
                const uint16_t cb = cbp[i], cs = csp[i];
                const uint16_t add = cs < top[i] ? cs : top[i];
                const uint16_t ds = static_cast<uint16_t>(cb + add);
                dodge[i] = ds < cb ? 0xFFFF : ds;
                const uint16_t ncb = inv16(cb), ncs = inv16(cs);
                const uint16_t sub = ncs < invBottom[i] ? ncs : invBottom[i];
                const uint16_t bs = static_cast<uint16_t>(ncb + sub);
                burn[i] = inv16(bs < ncb ? 0xFFFF : bs);
            }
            if constexpr (Mode == 1029) {
                for (int i = 0; i < kRow; ++i)
                    o[i] = dodge[i];
            } else if constexpr (Mode == 1030) {
                for (int i = 0; i < kRow; ++i)
                    o[i] = burn[i];
            } else {
                for (int i = 0; i < kRow; ++i)
                    o[i] = lerp16Flat(dodge[i], burn[i], ls[i]);
            }
        }
    }
}

inline bool isChannelFormula(int mode) { return mode >= 2 && mode <= 9; }

// Modes 1024 to 1032 on one pixel; from 1033 up the backdrop pixel is the
// blended pixel. out may alias neither input.
inline void rgbPixel(int mode, const uint16_t bk[3], const uint16_t ly[3], uint16_t out[3])
{
    switch (mode) {
    case 1024: {
        const uint16_t v = static_cast<uint16_t>((2u * ly[0] + 3u * ly[1] + ly[2]) / 6u);
        out[0] = out[1] = out[2] = v;
        return;
    }
    case 1025: {
        uint16_t hue = 0, y = 0, sat = 0;
        hueOf(ly[0], ly[1], ly[2], &hue);
        lumaSaturation(bk[0], bk[1], bk[2], &y, &sat);
        hueSatToRgb(hue, y, sat, &out[0], &out[1], &out[2]);
        return;
    }
    case 1026: {
        uint16_t hue = 0, y = 0, sat = 0, ly2 = 0, lsat = 0;
        rgbToHueSat(bk[0], bk[1], bk[2], &hue, &y, &sat);
        lumaSaturation(ly[0], ly[1], ly[2], &ly2, &lsat);
        hueSatToRgb(hue, y, lsat, &out[0], &out[1], &out[2]);
        return;
    }
    case 1027: {
        uint16_t hue = 0, y = 0, sat = 0;
        rgbToHueSat(ly[0], ly[1], ly[2], &hue, &y, &sat);
        hueSatToRgb(hue, luma(bk[0], bk[1], bk[2]), sat, &out[0], &out[1], &out[2]);
        return;
    }
    case 1028: {
        uint16_t hue = 0, y = 0, sat = 0;
        rgbToHueSat(bk[0], bk[1], bk[2], &hue, &y, &sat);
        hueSatToRgb(hue, luma(ly[0], ly[1], ly[2]), sat, &out[0], &out[1], &out[2]);
        return;
    }
    case 1029:
    case 1030:
    case 1031:
    case 1032: {
        uint32_t m = bk[0];
        if (bk[1] > m) m = bk[1];
        if (bk[2] > m) m = bk[2];
        uint32_t mi = 0xFFFF - bk[0];
        if (0xFFFFu - bk[1] > mi) mi = 0xFFFFu - bk[1];
        if (0xFFFFu - bk[2] > mi) mi = 0xFFFFu - bk[2];
        const uint32_t ls = luma(ly[0], ly[1], ly[2]);
        for (int c = 0; c < 3; ++c) {
            const uint32_t cb = bk[c];
            const uint32_t cs = ly[c];
            const uint32_t ds = cb + (cs < m ? cs : m);
            const uint16_t dodge = static_cast<uint16_t>(ds >= 0xFFFF ? 0xFFFF : ds);
            const uint32_t ncs = 0xFFFF - cs;
            const uint32_t bs = (0xFFFF - cb) + (ncs < mi ? ncs : mi);
            const uint16_t burn = static_cast<uint16_t>(0xFFFF - (bs >= 0xFFFF ? 0xFFFF : bs));
            switch (mode) {
            case 1029: out[c] = dodge; break;
            case 1030: out[c] = burn; break;
            case 1031: out[c] = lerp(multiply(cb, cs), screen(cb, cs), ls); break;
            default: out[c] = lerp(dodge, burn, ls); break;
            }
        }
        return;
    }
    default:
        out[0] = bk[0];
        out[1] = bk[1];
        out[2] = bk[2];
        return;
    }
}

// The per-sample rule of the coverage combine.
inline uint16_t combineSample(uint32_t b, uint32_t l, uint32_t x, uint32_t cb, uint32_t cl)
{
    if (cb == cl)
        return static_cast<uint16_t>(x);
    if (cb < cl)
        return lerp(l, x, ratio16(cb, cl));
    return lerp(b, x, ratio16(cl, cb));
}

// Union of two coverages and the layer's share of it.
inline void accumulateSample(uint32_t cb, uint32_t cl, uint16_t* unionOut, uint16_t* factor)
{
    const uint32_t u = 0xFFFF - ((sc(0xFFFF - cl) * (0xFFFF - cb)) >> 16);
    *unionOut = static_cast<uint16_t>(u);
    if (cl == 0)
        *factor = 0;
    else if (cl >= u)
        *factor = 0xFFFF;
    else
        *factor = ratio16(cl, u);
}

} // namespace QV::blend
