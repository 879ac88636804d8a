/*
 * Measures how alike two colours are and uses that to map, remove, replace or fill colour on a
 * tile of samples. In the replacements a pixel's similarity goes through the tolerance, is held
 * against the threshold and is then scaled by coverage to give the strength of the change. Read
 * operands are opened first, then alpha and colour are made writable and changed in place. The
 * general replacement hands over to the opaque one when neither weight plane matters.
 */
#include "engine/bitmap/ColourRange.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/tiles/Arith16.h"
#include "engine/tiles/Primitives.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {

namespace {

// Sample pointers of read operands; uniform values other than 0 and 0xFFFF
// are expanded into buffers owned by the call.
class Operands {
public:
    const uint16_t* read(const PixBlk16& t)
    {
        // These cases need no buffer, so null is passed; any other uniform tile gets one to expand
        // into.
        if (t.hasBlock() || t.fill == 0 || t.fill == 0xFFFF)
            return t.samples(nullptr);
        buffers_.push_back(std::make_unique<uint16_t[]>(kBlockSamples));
        return t.samples(buffers_.back().get());
    }

private:
    // Growing the vector moves only the owning pointers, not the arrays, so sample pointers
    // already handed out stay valid until this object is destroyed.
    std::vector<std::unique_ptr<uint16_t[]>> buffers_;
};

uint16_t absDiff(uint32_t a, uint32_t b) { return static_cast<uint16_t>(a > b ? a - b : b - a); }

uint16_t clampSample(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

bool sameColour(const uint16_t* c, const uint16_t* r, int n)
{
    for (int i = 0; i < n; ++i)
        if (c[i] != r[i])
            return false;
    return true;
}

// Takes the reference colour's part h out of a colour sample.
uint16_t removePart(uint32_t c, uint32_t r, uint32_t h)
{
    // At full strength nothing but the reference is left, and the division below would have a zero
    // divisor.
    if (h == 0xFFFF)
        return static_cast<uint16_t>(r);
    const int64_t part = (static_cast<int64_t>(r) * sc(h)) >> 16;
    // Undoes a mix: c holds h of r and the rest of an unknown colour, which is solved for. With r
    // 65535, c 49152 and h 32768, the part is about 32768 and the result about 32768. Rounding, or
    // a c that holds less of r than assumed, can leave the range, hence the clamp.
    return clampSample((static_cast<int64_t>(c) - part) * 65535 / static_cast<int64_t>(0xFFFF - h));
}

// The planes both colour replacements walk: reference and target read,
// colour written in place, and one pixel's colour and reference samples.
struct ReplacePlanes {
    ReplacePlanes(Operands& ops, int n, const PixBlk16* const* reference, const PixBlk16* const* target)
        : count(n), nn(static_cast<size_t>(n > 0 ? n : 1)), pr(nn), pg(nn), pc(nn), c(nn), r(nn)
    {
        // A null target leaves the pg entries null, so callers must test target before they read
        // pg.
        for (int i = 0; i < n; ++i) {
            pr[i] = ops.read(*reference[i]);
            pg[i] = target ? ops.read(*target[i]) : nullptr;
        }
    }
    // The colour planes made writable, after the caller's reads.
    void openColour(PixBlk16* const* colour)
    {
        for (int i = 0; i < count; ++i)
            pc[i] = colour[i]->writableDataExpanded();
    }
    // Sample s of the colour and the reference into c and r.
    void load(int s)
    {
        // These copies keep the pixel's original colour while its planes are overwritten.
        for (int i = 0; i < count; ++i) {
            c[i] = pc[i][s];
            r[i] = pr[i][s];
        }
    }

    // count and nn must stay declared ahead of the vectors: members are built in declaration
    // order, and the vectors take their size from nn.
    int count;
    size_t nn;
    std::vector<const uint16_t*> pr, pg;
    std::vector<uint16_t*> pc;
    std::vector<uint16_t> c, r;
};

} // namespace

// With shape set, the worst channel decides, after each colour's lowest channel has been
// subtracted. The match flags then scale the result down by the distance between the highest and
// between the lowest channels. For (1000, 3000) against (2000, 4000) the shapes agree fully, and
// two differences of 1000 bring the result to about 63550. With no option set, any two colours
// count as alike.
uint16_t colourSimilarity(const uint16_t* a, const uint16_t* b, int n, bool shape, bool matchLow,
                          bool matchHigh)
{
    uint32_t lowA = 0, highA = 0, lowB = 0, highB = 0;
    if (n > 0) {
        lowA = highA = a[0];
        lowB = highB = b[0];
    }
    for (int i = 1; i < n; ++i) {
        lowA = a[i] < lowA ? a[i] : lowA;
        highA = a[i] > highA ? a[i] : highA;
        lowB = b[i] < lowB ? b[i] : lowB;
        highB = b[i] > highB ? b[i] : highB;
    }
    uint32_t s = 0xFFFF;
    if (shape) {
        for (int i = 0; i < n; ++i) {
            uint32_t d = 0;
            if (matchLow || matchHigh) {
                // The offsets are compared in absolute units here, since the flags also ask for
                // matching levels.
                d = absDiff(a[i] - lowA, b[i] - lowB);
            } else if (highA == lowA || highB == lowB) {
                // A colour whose channels are all equal has no spread to divide by, so it matches
                // nothing by shape; the minimum keeps s at 0 from here on.
                s = 0;
                continue;
            } else {
                // Each offset is taken relative to its own colour's spread, so a weak and a strong
                // version of the same tint compare as alike.
                d = absDiff(ratio16(static_cast<uint16_t>(a[i] - lowA), static_cast<uint16_t>(highA - lowA)),
                            ratio16(static_cast<uint16_t>(b[i] - lowB), static_cast<uint16_t>(highB - lowB)));
            }
            s = s < 0xFFFF - d ? s : 0xFFFF - d;
        }
    }
    if (matchHigh)
        s = (s * sc(0xFFFFu - absDiff(highA, highB))) >> 16;
    if (matchLow)
        s = (s * sc(0xFFFFu - absDiff(lowA, lowB))) >> 16;
    return static_cast<uint16_t>(s);
}

uint16_t colourTolerance(uint16_t v, uint16_t t)
{
    if (t == 0xFFFF)
        return v;
    // Also catches t == 0 for every v, even a perfect match, so ratio16 below never gets a zero
    // divisor. With t 16384 the cut is at 49151, and v 57343 becomes 8192 of 16384, about half the
    // range.
    if (v <= 0xFFFF - t)
        return 0;
    return ratio16(static_cast<uint16_t>(v - (0xFFFF - t)), t);
}

uint16_t colourThreshold(float threshold)
{
    // 1.0 would wrap to 0 and select everything: the strictest setting
    // must stay the strictest.
    if (!(threshold > 0.0f))
        return 0;
    if (threshold >= 1.0f)
        return 0xFFFF;
    // Multiplying by a power of two is exact in float, so 0.5 gives 32768 and the largest value
    // below 1 gives 65535.
    const float scaled = threshold * 65536.0f;
    return static_cast<uint16_t>(static_cast<uint32_t>(scaled) & 0xFFFF);
}

void colourSimilarityTile(int, PixBlk16& out, int n, const PixBlk16* const* a, const PixBlk16* const* b,
                          bool shape, bool matchLow, bool matchHigh)
{
    bool allUniform = true;
    for (int i = 0; i < n && allUniform; ++i)
        allUniform = a[i]->isUniform() && b[i]->isUniform();
    std::vector<uint16_t> va(static_cast<size_t>(n > 0 ? n : 1)), vb(va.size());
    // With uniform operands one comparison stands for the whole tile, and out stays a bare fill
    // value without a block.
    if (allUniform) {
        for (int i = 0; i < n; ++i) {
            va[i] = a[i]->fill;
            vb[i] = b[i]->fill;
        }
        out.freeData();
        out.fill = colourSimilarity(va.data(), vb.data(), n, shape, matchLow, matchHigh);
        out.changed = 0;
        return;
    }
    Operands ops;
    std::vector<const uint16_t*> pa(va.size()), pb(va.size());
    for (int i = 0; i < n; ++i) {
        pa[i] = ops.read(*a[i]);
        pb[i] = ops.read(*b[i]);
    }
    uint16_t* o = out.writableDataExpanded();
    out.changed = 1;
    for (int k = 0; k < kBlockSamples; ++k) {
        for (int i = 0; i < n; ++i) {
            va[i] = pa[i][k];
            vb[i] = pb[i][k];
        }
        o[k] = colourSimilarity(va.data(), vb.data(), n, shape, matchLow, matchHigh);
    }
    out.compact();
    out.changed = 0;
}

void replaceColourTileOpaque(int, int n, PixBlk16* const* colour, PixBlk16& alpha,
                             const PixBlk16* const* reference, const PixBlk16* const* target,
                             const PixBlk16* coverage, uint16_t tolerance, float threshold)
{
    // Leaving before any plane is made writable keeps untouched tiles from being expanded.
    if (coverage && coverage->isUniform() && coverage->fill == 0)
        return;
    const uint16_t level = colourThreshold(threshold);
    Operands ops;
    ReplacePlanes planes(ops, n, reference, target);
    const uint16_t* pk = coverage ? ops.read(*coverage) : PixBlk16::fullTile();
    uint16_t* pa = alpha.writableDataExpanded();
    planes.openColour(colour);
    const auto& pg = planes.pg;
    const auto& pc = planes.pc;
    const auto& c = planes.c;
    const auto& r = planes.r;

    for (int s = 0; s < kBlockSamples; ++s) {
        const uint32_t k = pk[s];
        if (k == 0)
            continue;
        const uint32_t e = pa[s];
        planes.load(s);
        uint16_t m = 0;
        // A fully transparent pixel gets no match and is left as it is; an exact colour match
        // skips the arithmetic.
        if (e != 0)
            m = sameColour(c.data(), r.data(), n) ? 0xFFFF : colourSimilarity(c.data(), r.data(), n, true, true, true);
        m = colourTolerance(m, tolerance);
        // The comparison is strict, so a level of 0xFFFF lets no pixel through, and level 0 still
        // rejects a match of 0.
        if (m <= level)
            continue;
        const uint32_t h = (m * sc(k)) >> 16;
        if (!target) {
            pa[s] = static_cast<uint16_t>(0xFFFF - h);
            for (int i = 0; i < n; ++i)
                pc[i][s] = removePart(c[i], r[i], h);
        } else {
            for (int i = 0; i < n; ++i) {
                const uint32_t g = pg[i][s];
                // Shifts the colour by the difference between target and reference, which keeps
                // its shading: c 30000, r 32000 and g 40000 at full strength give about 38000. The
                // two branches keep the unsigned subtraction from wrapping.
                if (g >= r[i])
                    pc[i][s] = clampSample(c[i] + ((static_cast<int64_t>(g - r[i]) * sc(h)) >> 16));
                else
                    pc[i][s] = clampSample(c[i] - ((static_cast<int64_t>(r[i] - g) * sc(h)) >> 16));
            }
        }
    }
}

void replaceColourTile(int tileBytes, int n, PixBlk16* const* colour, PixBlk16& alpha,
                       const PixBlk16* const* reference, const PixBlk16& referenceWeight,
                       const PixBlk16* const* target, const PixBlk16* targetWeight,
                       const PixBlk16* coverage, uint16_t tolerance, float threshold)
{
    // Only uniform weights are tested; a stored block that happens to be all 0xFFFF takes the
    // general path.
    const bool opaqueRef = referenceWeight.isUniform() && referenceWeight.fill == 0xFFFF;
    const bool opaqueTarget = !targetWeight || (targetWeight->isUniform() && targetWeight->fill == 0xFFFF);
    if (opaqueRef && opaqueTarget) {
        replaceColourTileOpaque(tileBytes, n, colour, alpha, reference, target, coverage, tolerance, threshold);
        return;
    }
    if (coverage && coverage->isUniform() && coverage->fill == 0)
        return;
    const uint16_t level = colourThreshold(threshold);
    Operands ops;
    ReplacePlanes planes(ops, n, reference, target);
    const uint16_t* pw = ops.read(referenceWeight);
    const uint16_t* pv = targetWeight ? ops.read(*targetWeight) : PixBlk16::fullTile();
    const uint16_t* pk = coverage ? ops.read(*coverage) : PixBlk16::fullTile();
    uint16_t* pa = alpha.writableDataExpanded();
    planes.openColour(colour);
    const auto& pg = planes.pg;
    const auto& pc = planes.pc;
    const auto& c = planes.c;
    const auto& r = planes.r;

    for (int s = 0; s < kBlockSamples; ++s) {
        const uint32_t k = pk[s];
        if (k == 0)
            continue;
        const uint32_t e = pa[s];
        const uint32_t f = pw[s];
        planes.load(s);
        uint16_t m = 0xFFFF;
        // Equal alpha and colour count as a full match, even when both weights are 0. Otherwise
        // the similarity is scaled by alpha and taken relative to the reference weight, where a
        // zero weight must not become the divisor.
        if (e != f || !sameColour(c.data(), r.data(), n)) {
            const uint32_t p = colourSimilarity(c.data(), r.data(), n, true, true, true);
            m = f == 0 ? 0
                       : ratio16(static_cast<uint16_t>((sc(e) * p) >> 16),
                                 static_cast<uint16_t>((sc(f) * 0xFFFFu) >> 16));
        }
        m = colourTolerance(m, tolerance);
        if (m <= level)
            continue;
        // q is the match after coverage; h is the amount of reference to take out, h2 further down
        // the amount of target to put in.
        const uint32_t q = sc((m * sc(k)) >> 16);
        const uint32_t h = (f * q) >> 16;
        if (!target) {
            pa[s] = static_cast<uint16_t>((e * sc(0xFFFF - h)) >> 16);
            for (int i = 0; i < n; ++i)
                pc[i][s] = removePart(c[i], r[i], h);
            continue;
        }
        const uint32_t v = pv[s];
        const uint32_t h2 = (v * q) >> 16;
        uint32_t a2 = h2;
        // Takes h out of the old alpha, rescales what remains, and lays it together with h2. With
        // e full and h and h2 both half, x is 0.5 * 0.5 / 0.5 = 0.5, so a2 is full again. At full
        // h nothing remains, the divisor would be 0, and a2 is just h2.
        if (h != 0xFFFF) {
            const uint32_t x = ratio16(static_cast<uint16_t>((absDiff(e, h) * sc(0xFFFF - h2)) >> 16),
                                       static_cast<uint16_t>(0xFFFF - h));
            if (e >= h)
                a2 = h2 + x > 0xFFFF ? 0xFFFF : h2 + x;
            else
                a2 = h2 > x ? h2 - x : 0;
        }
        pa[s] = static_cast<uint16_t>(a2);
        // j is the target's share of the new alpha, and u is the reference's share of the old one.
        const uint32_t j = a2 == 0 ? 0 : h2 >= a2 ? 0xFFFF : ratio16(static_cast<uint16_t>(h2), static_cast<uint16_t>(a2));
        const uint32_t u = e <= h ? 0xFFFF : ratio16(static_cast<uint16_t>(h), static_cast<uint16_t>(e));
        // Shrinks the remaining colour to fit beside the target: u 0.25 and j 0.5 give 0.5 / 0.75,
        // about 0.67. When u is at least j the factor would be 1 or more, so it is held at full.
        const uint32_t w = (u < 0xFFFF && u < j)
                               ? ratio16(static_cast<uint16_t>(0xFFFF - j), static_cast<uint16_t>(0xFFFF - u))
                               : 0xFFFF;
        for (int i = 0; i < n; ++i) {
            const int64_t base = (static_cast<int64_t>(pg[i][s]) * sc(j)) >> 16;
            const int64_t part = (static_cast<int64_t>(r[i]) * sc(u)) >> 16;
            // The result is target * j plus (c - r * u) * w. With all three factors full this is
            // the opaque case's shift by target minus reference. The branches keep the shifted
            // product non-negative.
            if (c[i] >= part)
                pc[i][s] = clampSample(base + (((c[i] - part) * sc(w)) >> 16));
            else
                pc[i][s] = clampSample(base - (((part - c[i]) * sc(w)) >> 16));
        }
    }
}

void fillColourTile(int, int n, PixBlk16* const* colour, PixBlk16& alpha, const PixBlk16* const* fillColour,
                    const PixBlk16* weight, const PixBlk16* coverage, uint16_t tolerance, float)
{
    if (coverage && coverage->isUniform() && coverage->fill == 0)
        return;
    Operands ops;
    const size_t nn = static_cast<size_t>(n > 0 ? n : 1);
    std::vector<const uint16_t*> pf(nn);
    std::vector<uint16_t*> pc(nn);
    for (int i = 0; i < n; ++i)
        pf[i] = ops.read(*fillColour[i]);
    const uint16_t* pv = weight ? ops.read(*weight) : PixBlk16::fullTile();
    const uint16_t* pk = coverage ? ops.read(*coverage) : PixBlk16::fullTile();
    uint16_t* pa = alpha.writableDataExpanded();
    for (int i = 0; i < n; ++i)
        pc[i] = colour[i]->writableDataExpanded();

    for (int s = 0; s < kBlockSamples; ++s) {
        const uint32_t k = pk[s];
        // An opaque pixel hides whatever lies behind it, so only the others are filled.
        if (k == 0 || pa[s] == 0xFFFF)
            continue;
        // l is the alpha that survives the tolerance, and the fill takes up to the rest of the
        // range. For l 32768 with full coverage and weight, h2 is about 32767, a2 about 65535 and
        // the fill's share u about half.
        const uint32_t l = colourTolerance(pa[s], tolerance);
        const uint32_t h = (sc(k) * (0xFFFF - l)) >> 16;
        const uint32_t h2 = (pv[s] * sc(h)) >> 16;
        const uint32_t a2 = (l + h2) & 0xFFFF;
        pa[s] = static_cast<uint16_t>(a2);
        // With no surviving alpha the old colour has no say, so the fill's share is full; this
        // also avoids dividing by a zero a2.
        const uint32_t u = (a2 >= l && l != 0) ? ratio16(static_cast<uint16_t>(h2), static_cast<uint16_t>(a2)) : 0xFFFF;
        for (int i = 0; i < n; ++i)
            pc[i][s] = lerp16(pc[i][s], pf[i][s], u);
    }
}

} // namespace QV
