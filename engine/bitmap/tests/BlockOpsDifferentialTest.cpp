// Every block operation against a plain per-sample reference on expanded
// samples. Uniform inputs run both as uniform tiles and expanded to blocks:
// the uniform shortcuts must give exactly the samples of the full path.
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace block_ops_test {

using QV::PixBlk16;
using Samples = std::vector<uint16_t>;

// Names built with snprintf: string concatenation trips a false
// -Wrestrict of the optimising cross compiler.
std::string label(const char* prefix, int a, int b = INT32_MIN)
{
    // A second number of INT32_MIN means there is none, so label("rotate", -1) gives rotate-1 and
    // label("copyShifted", 3, -2) gives copyShifted3,-2. snprintf cuts a longer text to the buffer
    // and still ends it with a null.
    char buf[64];
    if (b == INT32_MIN)
        std::snprintf(buf, sizeof buf, "%s%d", prefix, a);
    else
        std::snprintf(buf, sizeof buf, "%s%d,%d", prefix, a, b);
    return buf;
}

// ---- the reference: plain formulas, pairs modelled explicitly ----

uint32_t rsc(uint32_t x) { return x + (x >> 15); }
// The complement within 16 bits. x must not exceed 0xFFFF, or the unsigned subtraction wraps
// before the cast.
uint16_t rinv(uint32_t x) { return static_cast<uint16_t>(0xFFFF - x); }
uint16_t rquot(uint32_t a, uint32_t d)
{
    // This also takes every division by zero, since a >= 0 holds for any a: 0 over 0 gives 0xFFFF,
    // not 0.
    if (a >= d)
        return 0xFFFF;
    // For d from 0x8000 up, the reciprocal 0xFFFF0000 / d lies between 0x10000 and 0x1FFFE. Its
    // top bit is the plain a in the sum and the mask keeps the rest, so the product fits 32 bits.
    // With a = 0x4000 and d = 0x8000 the rest is 0xFFFE and the result 0x3FFF + 0x4000 = 0x7FFF.
    if (d >= 0x8000)
        return static_cast<uint16_t>(a + ((a * ((0xFFFF0000u / d) & 0xFFFF)) >> 16));
    // Here a < d < 0x8000, so a * 65535 stays below 2^31 and the quotient is simply rounded down:
    // 1 over 2 gives 32767.
    return static_cast<uint16_t>(a * 65535u / d);
}
uint16_t rlerp(int64_t b, int64_t x, uint32_t m)
{
    // rsc turns 0xFFFF into 0x10000, so a full m lands exactly on x and m = 0 stays exactly on b.
    // The difference can be negative, hence the signed 64-bit product.
    int64_t p = (x - b) * static_cast<int64_t>(rsc(m));
    // Integer division in C++ rounds toward zero, so a negative product needs its own form to
    // round down. For b = 1, x = 0, m = 0x8000 the product is -32769 and q is -1, giving 0; plain
    // division would leave 1.
    int64_t q = p >= 0 ? p / 65536 : -((-p + 65535) / 65536);   // floor
    return static_cast<uint16_t>(b + q);
}
// Both tests look at two neighbouring samples, and callers pass an even i. A zero sample beside a
// non-zero one does not count as zero, which decides between the exact and the rounded path in the
// functions below.
bool zero(const Samples& s, int i) { return s[i] == 0 && s[i + 1] == 0; }
bool full(const Samples& s, int i) { return s[i] == 0xFFFF && s[i + 1] == 0xFFFF; }

Samples refScale(Samples s, uint16_t v)
{
    // Both early returns agree with the loop below: a factor of 0 clears every sample, and 0xFFFF
    // scales by 0x10000, which changes nothing.
    if (v == 0)
        return Samples(4096, 0);
    if (v == 0xFFFF)
        return s;
    for (int i = 0; i < 4096; i += 2) {
        if (zero(s, i))
            continue;
        // A full pair becomes v itself. The formula would lose one for a non-zero v below 0x8000:
        // 0xFFFF scaled by 0x1234 gives 0x1233. That lower value is still what a lone 0xFFFF
        // beside another value gets.
        if (full(s, i)) {
            s[i] = s[i + 1] = v;
            continue;
        }
        // With s[k] and v both 0x8000 the factor is 0x8001 and the result 0x4000.
        for (int k = i; k < i + 2; ++k)
            s[k] = static_cast<uint16_t>((s[k] * rsc(v)) >> 16);
    }
    return s;
}

// Computes the inverse of the product of the inverses, with exact results for pairs that are
// wholly zero or full. The order of the tests sets which side wins.
Samples refUnite(Samples s, const Samples& o)
{
    for (int i = 0; i < 4096; i += 2) {
        if (zero(o, i))
            continue;
        if (full(o, i)) {
            s[i] = s[i + 1] = 0xFFFF;
        } else if (zero(s, i)) {
            // Copying is not the same as the formula. Over a zero sample, o = 0xC000 has the
            // inverse 0x3FFF, the product drops to 0x3FFE and the result would be 0xC001.
            s[i] = o[i];
            s[i + 1] = o[i + 1];
        } else if (!full(s, i)) {
            // Two samples of 0x8000 have inverses of 0x7FFF, whose product is 0x3FFF after the
            // shift, so they unite to 0xC000. A full s pair is skipped because nothing can raise
            // it.
            for (int k = i; k < i + 2; ++k)
                s[k] = rinv((rsc(rinv(o[k])) * rinv(s[k])) >> 16);
        }
    }
    return s;
}

Samples refMultiply(Samples s, const Samples& o)
{
    for (int i = 0; i < 4096; i += 2) {
        // A zero pair in o clears s whatever s holds, so it is tested first. The empty branch
        // after it leaves s alone, either because o is full or because s is already zero.
        if (zero(o, i)) {
            s[i] = s[i + 1] = 0;
        } else if (full(o, i) || zero(s, i)) {
        } else if (full(s, i)) {
            // A full s pair takes o unchanged; the formula would turn o = 0x1234 into 0x1233.
            s[i] = o[i];
            s[i + 1] = o[i + 1];
        } else {
            // Only o goes through rsc, so the operands cannot be swapped: s = 0x7FFF with o =
            // 0xFFFF stays 0x7FFF, while s = 0xFFFF with o = 0x7FFF gives 0x7FFE.
            for (int k = i; k < i + 2; ++k)
                s[k] = static_cast<uint16_t>((rsc(o[k]) * s[k]) >> 16);
        }
    }
    return s;
}

// Moves b toward x by m. The zero and full cases change no number here, since rlerp already
// returns b for m = 0 and x for m = 0xFFFF. Three operations in the table share this result.
Samples refInterpolate(Samples b, const Samples& x, const Samples& m)
{
    for (int i = 0; i < 4096; i += 2) {
        if (zero(m, i))
            continue;
        for (int k = i; k < i + 2; ++k)
            b[k] = full(m, i) ? x[k] : rlerp(b[k], x[k], m[k]);
    }
    return b;
}

uint16_t refCombineSample(uint32_t b, uint32_t l, uint32_t x, uint32_t cb, uint32_t cl)
{
    // Equal values, two zeros included, give x outright. Past this line the divisor passed to
    // rquot is strictly the larger one, so it is never zero.
    if (cb == cl)
        return static_cast<uint16_t>(x);
    // The result starts from the side with the larger value and moves toward x by smaller over
    // larger. With cb = 0x2000 and cl = 0x4000 the quotient is 32767, so it ends just short of
    // halfway from l to x.
    if (cb < cl)
        return rlerp(l, x, rquot(cb, cl));
    return rlerp(b, x, rquot(cl, cb));
}

Samples refCombine(const Samples& b, const Samples& l, const Samples& x, const Samples& c, const Samples& d)
{
    Samples out(4096);
    for (int i = 0; i < 4096; i += 2) {
        for (int k = i; k < i + 2; ++k) {
            // The order matters. Two zero pairs are equal and give x, so they must be caught
            // before the zero tests. The pair tests also differ from the per-sample rule: for c =
            // {0, 0} and d = {0, 5} the first sample becomes l, although c and d are equal there.
            if (c[i] == d[i] && c[i + 1] == d[i + 1])
                out[k] = x[k];
            else if (zero(c, i))
                out[k] = l[k];
            else if (zero(d, i))
                out[k] = b[k];
            else if (full(d, i))
                out[k] = rlerp(l[k], x[k], c[k]);
            else if (full(c, i))
                out[k] = rlerp(b[k], x[k], d[k]);
            else
                out[k] = refCombineSample(b[k], l[k], x[k], c[k], d[k]);
        }
    }
    return out;
}

void refAccumulate(Samples& cb, Samples& f, const Samples& cl)
{
    // Samples whose cl pair is zero are skipped below, so they need their 0 in f from here.
    // Whatever f held before is dropped.
    f.assign(4096, 0);
    // The pair tests must see the values from before the call. Without the copy, writing cb[i]
    // would make the zero test fail for the second sample of the same pair.
    const Samples old = cb;
    for (int i = 0; i < 4096; i += 2) {
        if (zero(cl, i))
            continue;
        if (full(cl, i)) {
            // A full cl pair makes both the coverage and the factor full, whatever was there.
            cb[i] = cb[i + 1] = f[i] = f[i + 1] = 0xFFFF;
            continue;
        }
        for (int k = i; k < i + 2; ++k) {
            if (zero(old, i)) {
                cb[k] = cl[k];
                // A zero cl sample in a half-zero pair gets the factor 0. rquot would return
                // 0xFFFF for 0 over 0.
                f[k] = cl[k] ? 0xFFFF : 0;
            } else if (full(old, i)) {
                // cb is already full and stays so. Dividing by 0xFFFF returns the dividend, so the
                // factor is cl itself.
                f[k] = cl[k];
            } else {
                // The union as in refUnite, then cl as a share of it. For old and cl both 0x8000
                // the union is 0xC000 and the factor 0xAAAA, two thirds.
                uint16_t u = rinv((rsc(rinv(cl[k])) * rinv(old[k])) >> 16);
                cb[k] = u;
                f[k] = rquot(cl[k], u);
            }
        }
    }
}

// ---- inputs ----

struct Input {
    // One tile's contents in both forms. samples holds the full 4096 values even for a uniform
    // input, so references never need to know the form. value has meaning only when uniform is
    // set.
    std::string name;
    bool uniform;
    uint16_t value;
    Samples samples;
};

// The order is part of the contract: the test's smaller set picks inputs by index, so a new input
// belongs at the end.
std::vector<Input> makeInputs()
{
    std::vector<Input> in;
    // The ends, both sides of 0x8000 where rsc starts adding one, and two small values that show
    // rounding.
    for (uint16_t v : {0x0000, 0xFFFF, 0x8000, 0x7FFF, 0x1234, 0x0001})
        in.push_back({label("u", v), true, v, Samples(4096, v)});
    Samples ramp(4096), rnd(4096), pairs(4096), sparse(4096, 0);
    uint32_t r = 12345;
    for (int i = 0; i < 4096; ++i) {
        ramp[i] = static_cast<uint16_t>(i * 16);
        // A linear congruential generator with a fixed start, so every run and every group sees
        // the same block. The high half is used because the low bits of such a generator repeat
        // quickly.
        r = r * 214013u + 2531011u;
        rnd[i] = static_cast<uint16_t>(r >> 16);
    }
    // Six pairs: zero, full, two mixing an end value with something else, one equal and one half
    // zero. The length is even, so the repeats keep each pair on an even index.
    const uint16_t pairPattern[] = {0, 0, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 5, 0x8000, 0x8000, 0, 0x4000};
    for (int i = 0; i < 4096; ++i)
        pairs[i] = pairPattern[i % 12];
    // The odd step puts values on both the first and the second place of pairs. The largest, 4070
    // * 11 = 44770, still fits 16 bits.
    for (int i = 0; i < 4096; i += 37)
        sparse[i] = static_cast<uint16_t>(i * 11);
    in.push_back({"ramp", false, 0, ramp});
    in.push_back({"random", false, 0, rnd});
    in.push_back({"pairs", false, 0, pairs});
    in.push_back({"sparse", false, 0, sparse});
    return in;
}

PixBlk16 tileOf(const Input& in, bool expand)
{
    // A block input starts with fill 0 and is then overwritten in full, so it always takes the
    // expanded path. expand only matters for uniform inputs.
    PixBlk16 t(in.value);
    if (in.uniform && !expand)
        return t;
    uint16_t* p = t.writableDataExpanded();
    std::copy(in.samples.begin(), in.samples.end(), p);
    return t;
}

Samples samplesOf(const PixBlk16& t)
{
    // Both storage forms become the same flat list. An operation may therefore return either form,
    // and only the sample values are compared.
    if (t.isUniform())
        return Samples(4096, t.fill);
    return Samples(t.data(), t.data() + 4096);
}

// ---- the table of operations ----

using Run = std::function<void(PixBlk16& self, std::vector<PixBlk16>& args)>;
using Ref = std::function<Samples(const Samples& self, const std::vector<Samples>& args)>;

// arity counts the arguments besides self. run changes self in place on real tiles; ref returns
// the expected samples and leaves its inputs alone.
struct Op {
    std::string name;
    int arity;
    Run run;
    Ref ref;
};

std::vector<Op> makeOps()
{
    std::vector<Op> ops;
    // The lambdas capture v by value because they run long after this loop has ended.
    for (uint16_t v : {0x0000, 0xFFFF, 0x8000, 0x1234, 0xFFFE}) {
        ops.push_back({label("scale", v), 0, [v](PixBlk16& s, auto&) { s.scale(v); },
                       [v](const Samples& s, auto&) { return refScale(s, v); }});
        ops.push_back({label("uniteValue", v), 0, [v](PixBlk16& s, auto&) { s.uniteCoverageValue(v); },
                       [v](const Samples& s, auto&) {
                           if (v == 0)
                               return s;
                           return refUnite(s, Samples(4096, v));
                       }});
        // Through rquot, dividing by the value 0 is expected to give 0xFFFF for every sample,
        // zeros included.
        ops.push_back({label("divideValue", v), 0, [v](PixBlk16& s, auto&) { s.divideValue(v); },
                       [v](const Samples& s, auto&) {
                           Samples o(s);
                           for (auto& x : o)
                               x = rquot(x, v);
                           return o;
                       }});
        // The threshold itself counts as reached, so a threshold of 0 turns the whole tile to
        // 0xFFFF.
        ops.push_back({label("binarize", v), 0, [v](PixBlk16& s, auto&) { s.binarize(v); },
                       [v](const Samples& s, auto&) {
                           Samples o(s);
                           for (auto& x : o)
                               x = x >= v ? 0xFFFF : 0;
                           return o;
                       }});
        ops.push_back({label("applyOpacity", v), 0, [v](PixBlk16& s, auto&) { s.applyOpacity(v); },
                       [v](const Samples& s, auto&) { return refScale(s, v); }});
        ops.push_back({label("limit", v), 0, [v](PixBlk16& s, auto&) { s.limit(v); },
                       [v](const Samples& s, auto&) {
                           Samples o(s);
                           for (auto& x : o)
                               x = std::min(x, v);
                           return o;
                       }});
        // A uniform mask must act exactly like scaling by its value. refMultiply with a flat block
        // of v gives the same numbers as refScale, so this agrees with the mulMask entry below.
        ops.push_back({label("mulMaskValue", v), 0, [v](PixBlk16& s, auto&) { s.mulMask(PixBlk16(v)); },
                       [v](const Samples& s, auto&) { return refScale(s, v); }});
    }
    ops.push_back({"invert", 0, [](PixBlk16& s, auto&) { s.invert(); },
                   [](const Samples& s, auto&) {
                       Samples o(s);
                       for (auto& x : o)
                           x = rinv(x);
                       return o;
                   }});
    ops.push_back({"multiply", 1, [](PixBlk16& s, auto& a) { s.multiply(a[0]); },
                   [](const Samples& s, auto& a) { return refMultiply(s, a[0]); }});
    ops.push_back({"mulMask", 1, [](PixBlk16& s, auto& a) { s.mulMask(a[0]); },
                   [](const Samples& s, auto& a) { return refMultiply(s, a[0]); }});
    ops.push_back({"uniteCoverage", 1, [](PixBlk16& s, auto& a) { s.uniteCoverage(a[0]); },
                   [](const Samples& s, auto& a) { return refUnite(s, a[0]); }});
    // Division works on single samples, with no special treatment of pairs.
    ops.push_back({"divide", 1, [](PixBlk16& s, auto& a) { s.divide(a[0]); },
                   [](const Samples& s, auto& a) {
                       Samples o(s);
                       for (int i = 0; i < 4096; ++i)
                           o[i] = rquot(s[i], a[0][i]);
                       return o;
                   }});
    for (bool wrap : {false, true})
        ops.push_back({wrap ? "addWrap" : "add", 1, [wrap](PixBlk16& s, auto& a) { s.add(a[0], wrap); },
                       [wrap](const Samples& s, auto& a) {
                           Samples o(s);
                           for (int i = 0; i < 4096; ++i) {
                               // The sum is kept in 32 bits so the carry survives: 0xFFFF + 1 is
                               // 0x10000, which becomes 0 when wrapping and 0xFFFF when clamped.
                               uint32_t t = uint32_t(s[i]) + a[0][i];
                               o[i] = static_cast<uint16_t>(wrap ? t & 0xFFFF : std::min<uint32_t>(t, 0xFFFF));
                           }
                           return o;
                       }});
    ops.push_back({"maxWith", 1, [](PixBlk16& s, auto& a) { s.maxWith(a[0]); },
                   [](const Samples& s, auto& a) {
                       Samples o(s);
                       for (int i = 0; i < 4096; ++i)
                           o[i] = std::max(s[i], a[0][i]);
                       return o;
                   }});
    ops.push_back({"interpolateMasked", 2, [](PixBlk16& s, auto& a) { s.interpolateMasked(a[0], a[1]); },
                   [](const Samples& s, auto& a) { return refInterpolate(s, a[0], a[1]); }});
    ops.push_back({"copyThroughMask", 2, [](PixBlk16& s, auto& a) { s.copyThroughMask(a[0], a[1]); },
                   [](const Samples& s, auto& a) { return refInterpolate(s, a[0], a[1]); }});
    ops.push_back({"blendFrom", 2,
                   [](PixBlk16& s, auto& a) {
                       // blendFrom takes a sample pointer and a fill value instead of a tile. The
                       // local copy outlives the call, so the pointer stays valid during it.
                       PixBlk16 src(a[0]);
                       s.blendFrom(src.data(), src.fill, a[1]);
                   },
                   [](const Samples& s, auto& a) { return refInterpolate(s, a[0], a[1]); }});
    ops.push_back({"setLuma", 3, [](PixBlk16& s, auto& a) { s.setLuma(a[0], a[1], a[2]); },
                   [](const Samples&, auto& a) {
                       Samples o(4096);
                       // The weights add up to 256, so three equal samples come back unchanged
                       // after the shift. Self is ignored: its old contents must not show in the
                       // result.
                       for (int i = 0; i < 4096; ++i)
                           o[i] = static_cast<uint16_t>((76u * a[0][i] + 151u * a[1][i] + 29u * a[2][i]) >> 8);
                       return o;
                   }});
    ops.push_back({"combineCoverage", 5,
                   [](PixBlk16& s, auto& a) { s.combineCoverage(a[0], a[1], a[2], a[3], a[4]); },
                   [](const Samples&, auto& a) { return refCombine(a[0], a[1], a[2], a[3], a[4]); }});
    // The offsets cover a small shift, the largest one with any overlap, a single row, and one
    // just out of range that must leave the target as it was.
    for (auto offset : {std::pair{3, -2}, std::pair{-63, 63}, std::pair{0, 1}, std::pair{64, 0}}) {
        const int dx = offset.first, dy = offset.second;
        ops.push_back({label("copyShifted", dx, dy), 1,
                       [dx, dy](PixBlk16& s, auto& a) { PixBlk16::copyShifted(a[0], s, dx, dy); },
                       [dx, dy](const Samples& s, auto& a) {
                           // Samples with no source keep the target's old value. For (-63, 63)
                           // only one sample is copied: column 63 of row 0 comes from column 0 of
                           // row 63.
                           Samples o(s);
                           if (dx < -63 || dx > 63 || dy < -63 || dy > 63)
                               return o;
                           for (int y = 0; y < 64; ++y)
                               for (int x = 0; x < 64; ++x)
                                   if (x + dx >= 0 && x + dx < 64 && y + dy >= 0 && y + dy < 64)
                                       o[y * 64 + x] = a[0][(y + dy) * 64 + x + dx];
                           return o;
                       }});
    }
    ops.push_back({"flipHorizontal", 0, [](PixBlk16& s, auto&) { s.flipHorizontal(); },
                   [](const Samples& s, auto&) {
                       Samples o(s);
                       for (int y = 0; y < 64; ++y)
                           for (int x = 0; x < 64; ++x)
                               o[y * 64 + x] = s[y * 64 + 63 - x];
                       return o;
                   }});
    for (int q : {1, 2, 3, -1})
        ops.push_back({label("rotate", q), 0, [q](PixBlk16& s, auto&) { s.rotate(q); },
                       [q](const Samples& s, auto&) {
                           Samples o(s);
                           // The remainder of a negative number is negative in C++, so -1 becomes
                           // 3 only after adding 4 and reducing again.
                           int turns = ((q % 4) + 4) % 4;
                           for (int y = 0; y < 64; ++y)
                               for (int x = 0; x < 64; ++x) {
                                   // One turn is clockwise with y pointing down: the sample at
                                   // column 0, row 0 moves to column 63, row 0. The last branch
                                   // stands for three turns, as no listed q is a multiple of 4.
                                   uint16_t v = s[y * 64 + x];
                                   if (turns == 1)
                                       o[x * 64 + 63 - y] = v;
                                   else if (turns == 2)
                                       o[(63 - y) * 64 + 63 - x] = v;
                                   else
                                       o[(63 - x) * 64 + y] = v;
                               }
                           return o;
                       }});
    for (int step : {2, 3})
        for (int kind : {0, 1, 2})   // mean, point, weighted by the first argument
            ops.push_back({label(kind == 0 ? "downsampleMean" : kind == 1 ? "downsamplePoint" : "downsampleWeighted", step), kind == 2 ? 2 : 1,
                           [step, kind](PixBlk16& s, auto& a) {
                               // Every slot of the step by step square points to the same tile.
                               // The reference can then find any source sample by wrapping its
                               // coordinates at 64.
                               std::vector<const PixBlk16*> src(step * step, &a[0]), w(step * step, nullptr);
                               if (kind == 2)
                                   std::fill(w.begin(), w.end(), &a[1]);
                               s.downsample(step, src.data(), kind == 2 ? w.data() : nullptr, kind == 1);
                           },
                           [step, kind](const Samples&, auto& a) {
                               // Every source tile is the same tile.
                               auto at = [&](const Samples& t, int X, int Y) { return t[(Y & 63) * 64 + (X & 63)]; };
                               Samples o(4096);
                               for (int j = 0; j < 64; ++j)
                                   for (int i = 0; i < 64; ++i) {
                                       // A cell may cross a tile edge: with step 3, cell 21 covers
                                       // columns 63 to 65, which wrap to 63, 0 and 1. A weight
                                       // only decides whether a sample counts, not how much. Point
                                       // mode ignores the sum and takes the cell's top left
                                       // sample.
                                       uint64_t sum = 0, n = 0;
                                       for (int y = step * j; y < step * j + step; ++y)
                                           for (int x = step * i; x < step * i + step; ++x)
                                               if (kind != 2 || at(a[1], x, y) != 0) {
                                                   sum += at(a[0], x, y);
                                                   ++n;
                                               }
                                       if (kind == 1)
                                           o[j * 64 + i] = at(a[0], step * i, step * j);
                                       else
                                           o[j * 64 + i] = static_cast<uint16_t>(n ? sum / n : 0);
                                   }
                               return o;
                           }});
    return ops;
}

void forEachCombination(int n, int choices, const std::function<void(const std::vector<int>&)>& f)
{
    // Counts like an odometer with the first index fastest: for n = 2 and choices = 3 it goes
    // (0,0), (1,0), (2,0), (0,1). It stops when the carry runs past the last index. choices must
    // be at least 1.
    std::vector<int> idx(n, 0);
    for (;;) {
        f(idx);
        int k = 0;
        while (k < n && ++idx[k] == choices)
            idx[k++] = 0;
        if (k == n)
            return;
    }
}

// The cases (an operation on one choice of inputs) run in groups, every
// kOpGroups-th together, so that a sharded run spreads them over the cores.
constexpr int kOpGroups = 8;
class BlockOpsGroup : public testing::TestWithParam<int> {};

TEST_P(BlockOpsGroup, EveryOperationMatchesTheReference)
{
    const std::vector<Input> inputs = makeInputs();
    // Operations with many inputs get a smaller set.
    const std::vector<int> few = {0, 1, 2, 6, 8};
    // Runs on across operations, so even an operation with few cases is spread over the groups.
    size_t caseIndex = 0;
    for (const Op& op : makeOps()) {
        const int n = op.arity + 1;
        // setLuma takes four tiles and combineCoverage six. All ten inputs would mean a million
        // combinations for the latter; five make 15625.
        const bool big = n > 3;
        const int choices = big ? static_cast<int>(few.size()) : static_cast<int>(inputs.size());
        // Counts mismatches per operation and group. It rises only on a mismatch, and just the
        // first three are printed.
        int failures = 0;
        forEachCombination(n, choices, [&](const std::vector<int>& pick) {
            // The count must rise before any case is skipped, or the groups would number the cases
            // differently and miss or repeat some.
            if (caseIndex++ % kOpGroups != static_cast<size_t>(GetParam()))
                return;
            std::vector<const Input*> in;
            for (int k : pick)
                in.push_back(&inputs[big ? few[k] : k]);
            // Weighted downsampling: all-uniform sources keep their value
            // whatever the weights, so the weights never leave a cell empty.
            if (op.name.find("Weighted") != std::string::npos && in[2]->uniform && in[2]->value == 0)
                return;
            // in[2] holds the weights. Of the block inputs only random serves here: sparse, for
            // one, leaves whole cells without weight, such as the step 2 cell of samples 2, 3, 66
            // and 67.
            if (op.name.find("Weighted") != std::string::npos && !in[2]->uniform && in[2]->name != "random")
                return;
            std::vector<Samples> refArgs;
            for (int k = 1; k < n; ++k)
                refArgs.push_back(in[k]->samples);
            // Computed once from the flat samples, so the uniform and the expanded run are held to
            // the same numbers.
            Samples expect = op.ref(in[0]->samples, refArgs);
            for (bool expand : {false, true}) {
                PixBlk16 self = tileOf(*in[0], expand);
                std::vector<PixBlk16> args;
                for (int k = 1; k < n; ++k)
                    args.push_back(tileOf(*in[k], expand));
                op.run(self, args);
                if (samplesOf(self) != expect && failures++ < 3) {
                    std::string names;
                    for (auto* p : in) {
                        names += p->name;
                        names += ' ';
                    }
                    ADD_FAILURE() << op.name << " on " << names << (expand ? "(expanded)" : "(uniform)");
                }
                // Arguments are never changed.
                for (int k = 1; k < n; ++k)
                    if (samplesOf(args[k - 1]) != in[k]->samples && failures++ < 3)
                        ADD_FAILURE() << op.name << " changed argument " << k;
            }
        });
    }
}

// The range must run over all remainders of kOpGroups, 0 to 7; a shorter one would silently drop
// cases.
INSTANTIATE_TEST_SUITE_P(BlockOpsDifferential, BlockOpsGroup, testing::Range(0, kOpGroups));

TEST(BlockOpsDifferential, AccumulateCoverageMatchesTheReference)
{
    const std::vector<Input> inputs = makeInputs();
    for (size_t a = 0; a < inputs.size(); ++a)
        for (size_t b = 0; b < inputs.size(); ++b)
            for (bool expand : {false, true}) {
                Samples cb = inputs[a].samples, f;
                const Samples& cl = inputs[b].samples;
                refAccumulate(cb, f, cl);
                // F starts with a value unlike the expected zeros, so samples the call fails to
                // write show up.
                PixBlk16 CB = tileOf(inputs[a], expand), CL = tileOf(inputs[b], expand), F(0x5555);
                CB.accumulateCoverage(CL, F);
                EXPECT_EQ(samplesOf(CB), cb) << inputs[a].name << " " << inputs[b].name << " " << expand;
                EXPECT_EQ(samplesOf(F), f) << inputs[a].name << " " << inputs[b].name << " " << expand;
                // Modes that take no factor unite alone: the same coverage.
                PixBlk16 U = tileOf(inputs[a], expand);
                // CL is used a second time here, so this check also depends on accumulateCoverage
                // leaving it unchanged.
                U.uniteCoverage(CL);
                EXPECT_EQ(samplesOf(U), cb) << inputs[a].name << " " << inputs[b].name << " " << expand;
            }
}

} // namespace block_ops_test
