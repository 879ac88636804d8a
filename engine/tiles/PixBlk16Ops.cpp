// Whole-tile operations on 16-bit tiles. Where the rule depends on sample
// pairs (samples 2k and 2k + 1), the pair kernel is the single truth: a
// uniform tile is treated as pairs of its fill, so the uniform shortcuts
// give exactly what the expanded tile would.
#include "engine/tiles/PixBlk16.h"

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/Primitives.h"
#include "engine/tiles/simd/BlockLoops.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace QV {

namespace {

inline bool isZeroPair(const uint16_t* p) { return p[0] == 0 && p[1] == 0; }
inline bool isFullPair(const uint16_t* p) { return p[0] == 0xFFFF && p[1] == 0xFFFF; }

// Pair kernels: s is this tile's pair (in and out), o the other's.
inline void scalePair(uint16_t* s, uint16_t v)
{
    // A full pair takes v as given, with no pass through mul16. A pair such as (0xFFFF, 0x1234) is
    // not full, so both samples are multiplied.
    if (isZeroPair(s))
        return;
    if (isFullPair(s)) {
        s[0] = s[1] = v;
        return;
    }
    s[0] = mul16(s[0], v);
    s[1] = mul16(s[1], v);
}

// Computes the union of two coverages as the complement of the product of their complements.
// unionCoverage holds the same formula with cb as s and cl as o, so changing one alone makes the
// two disagree.
inline uint16_t uniteSample(uint32_t s, uint32_t o)
{
    return inv16((sc(inv16(o)) * inv16(s)) >> 16);
}

// The shortcuts copy exact values, so only pairs that are neither zero nor full on either side
// meet the rounding of uniteSample.
inline void unitePair(uint16_t* s, const uint16_t* o)
{
    if (isZeroPair(o))
        return;
    if (isFullPair(o)) {
        s[0] = s[1] = 0xFFFF;
        return;
    }
    if (isZeroPair(s)) {
        s[0] = o[0];
        s[1] = o[1];
        return;
    }
    if (isFullPair(s))
        return;
    s[0] = uniteSample(s[0], o[0]);
    s[1] = uniteSample(s[1], o[1]);
}

// Moves from the sample with the larger coverage towards x, by the smaller coverage over the
// larger. With cb = 0x4000 and cl = 0x8000 the result lies about midway between l and x. Equal
// coverages, 0 and 0 included, return x first, so the divisor is strictly the larger value and
// cannot be 0.
inline uint16_t combineSample(uint32_t b, uint32_t l, uint32_t x, uint32_t cb, uint32_t cl)
{
    if (cb == cl)
        return static_cast<uint16_t>(x);
    if (cb < cl)
        return lerp16(l, x, ratio16(cb, cl));
    return lerp16(b, x, ratio16(cl, cb));
}

inline uint16_t unionCoverage(uint32_t cb, uint32_t cl)
{
    return inv16((sc(inv16(cl)) * inv16(cb)) >> 16);
}

// cb (this) and f from one pair of cl.
inline void accumulatePair(uint16_t* cb, uint16_t* f, const uint16_t* cl)
{
    // cb becomes the union of both coverages and f the share of cl in that union. With no new
    // coverage cb stays as it is and f is 0.
    if (isZeroPair(cl)) {
        f[0] = f[1] = 0;
        return;
    }
    if (isFullPair(cl)) {
        cb[0] = cb[1] = 0xFFFF;
        f[0] = f[1] = 0xFFFF;
        return;
    }
    // With nothing there before, the union is cl itself, so f is cl / cl: full where cl has
    // coverage, and set to 0 where there would be nothing to divide.
    if (isZeroPair(cb)) {
        cb[0] = cl[0];
        cb[1] = cl[1];
        f[0] = cl[0] ? 0xFFFF : 0;
        f[1] = cl[1] ? 0xFFFF : 0;
        return;
    }
    if (isFullPair(cb)) {
        f[0] = cl[0];
        f[1] = cl[1];
        return;
    }
    for (int k = 0; k < 2; ++k) {
        uint16_t u = unionCoverage(cb[k], cl[k]);
        cb[k] = u;
        f[k] = ratio16(cl[k], u);
    }
}

} // namespace

// ---------------------------------------------------------------- copies

void PixBlk16::fromQuarters(const uint16_t* const quarters[4], const uint16_t values[4])
{
    // The new block is filled completely before freeData runs, so the quarters may point into the
    // block this tile holds now.
    BlockRef fresh;
    store16().take(fresh);
    uint16_t* out = static_cast<uint16_t*>(fresh.pixels);
    for (int q = 0; q < 4; ++q) {
        // Bit 0 of q picks the column half and bit 1 the row half, so q = 2 starts at row 32,
        // column 0. A quarter is a packed 32 x 32 square whose rows lie 64 bytes apart.
        int qx = q & 1, qy = q >> 1;
        for (int r = 0; r < 32; ++r) {
            uint16_t* row = out + (32 * qy + r) * kBlockSide + 32 * qx;
            if (quarters[q])
                std::memcpy(row, quarters[q] + r * 32, 64);
            else
                fill16(row, values[q], 32);
        }
    }
    freeData();
    ref = fresh;
    fill = 0;
    changed = 1;
}

void PixBlk16::fromPixBlk8(const PixBlk8& src)
{
    if (!src.hasBlock()) {
        freeData();
        fill = src.fill;
        changed = src.changed;
        return;
    }
    BlockRef fresh;
    store16().take(fresh);
    uint16_t* out = static_cast<uint16_t*>(fresh.pixels);
    const uint8_t* in = src.data();
    for (int i = 0; i < kBlockSamples; ++i)
        out[i] = widen8(in[i]);
    freeData();
    ref = fresh;
    fill = src.fill;
    changed = src.changed;
}

void PixBlk16::fromPixBlk1(const PixBlk1& src)
{
    if (!src.data) {
        freeData();
        fill = src.value;
        changed = src.changed;
        return;
    }
    BlockRef fresh;
    store16().take(fresh);
    uint16_t* out = static_cast<uint16_t*>(fresh.pixels);
    for (int i = 0; i < 512; ++i) {
        // The highest bit is the first of its eight samples: 0xC0 makes samples 0 and 1 full and
        // the other six 0.
        uint8_t bits = src.data[i];
        for (int k = 0; k < 8; ++k)
            out[i * 8 + k] = (bits & (0x80 >> k)) ? 0xFFFF : 0;
    }
    freeData();
    ref = fresh;
    fill = src.value;
    changed = 1;
}

// Sample (x, y) of destination takes source sample (x + dx, y + dy); samples without a partner
// keep their value. With dx = 5, columns 0 to 58 come from 5 to 63, and 59 to 63 stay. A shift
// beyond 63 has no overlap and writes nothing.
void PixBlk16::copyShifted(const PixBlk16& source, PixBlk16& destination, int dx, int dy)
{
    if (dx == 0 && dy == 0) {
        destination = source;
        return;
    }
    if (dx < -63 || dx > 63 || dy < -63 || dy > 63)
        return;
    PixBlk16 src(source);   // keeps the samples if destination is source
    if (destination.isUniform()) {
        if (src.isUniform() && src.fill == destination.fill)
            return;
        destination.expand();
    }
    uint16_t* d = destination.writableData();
    int y0 = dy < 0 ? -dy : 0, y1 = 63 - (dy > 0 ? dy : 0);
    int x0 = dx < 0 ? -dx : 0, x1 = 63 - (dx > 0 ? dx : 0);
    const uint16_t* s = src.data();
    for (int y = y0; y <= y1; ++y) {
        uint16_t* row = d + y * kBlockSide;
        if (s)
            std::memcpy(row + x0, s + (y + dy) * kBlockSide + x0 + dx, static_cast<size_t>(x1 - x0 + 1) * 2);
        else
            fill16(row + x0, src.fill, x1 - x0 + 1);
    }
    destination.changed = 1;
    destination.compact();
}

// Copies w x h samples from (tx, ty) in the tile to (bx, by) in the buffer. Nothing is clipped, so
// the caller must keep the rectangle inside both.
void PixBlk16::copyToMaskBuffer(int tx, int ty, int bx, int by, int w, int h, MaskBuffer& buffer) const
{
    if (!buffer.data && isUniform() && fill == buffer.value)
        return;
    buffer.expand();
    const uint16_t* s = data();
    for (int r = 0; r < h; ++r) {
        // The offset is computed in 64 bits because row times width can exceed an int in a large
        // buffer.
        uint16_t* out = buffer.data + static_cast<int64_t>(by + r) * buffer.width + bx;
        if (s)
            std::memcpy(out, s + (ty + r) * kBlockSide + tx, static_cast<size_t>(w > 0 ? w : 0) * 2);
        else
            fill16(out, fill, w);
    }
}

// The caller must again pass a rectangle that fits. Unless both sides are uniform in one value,
// the tile is expanded, since samples outside the rectangle must survive.
void PixBlk16::copyFromMaskBuffer(int bx, int by, int tx, int ty, int w, int h, const MaskBuffer& buffer)
{
    if (isUniform() && !buffer.data && buffer.value == fill)
        return;
    uint16_t* d = writableDataExpanded();
    for (int r = 0; r < h; ++r) {
        uint16_t* out = d + (ty + r) * kBlockSide + tx;
        if (buffer.data)
            std::memcpy(out, buffer.data + static_cast<int64_t>(by + r) * buffer.width + bx,
                        static_cast<size_t>(w > 0 ? w : 0) * 2);
        else
            fill16(out, buffer.value, w);
    }
}

// ------------------------------------------------------- value arithmetic

void PixBlk16::scale(uint16_t v)
{
    if (v == 0) {
        becomeUniform(0);
        return;
    }
    if (v == 0xFFFF)
        return;
    // fill goes through scalePair as two equal samples. Calling mul16 directly would skip the
    // exact result for a full pair, and a uniform tile could then differ from its expanded twin.
    if (isUniform()) {
        uint16_t p[2] = {fill, fill};
        scalePair(p, v);
        fill = p[0];
        return;
    }
    uint16_t* s = writableData();
    blockLoops().scale(s, v);
    changed = 1;
}

void PixBlk16::uniteCoverageValue(uint16_t v)
{
    if (v == 0)
        return;
    if (v == 0xFFFF) {
        becomeUniform(0xFFFF);
        return;
    }
    const uint16_t o[2] = {v, v};
    if (isUniform()) {
        uint16_t p[2] = {fill, fill};
        unitePair(p, o);
        fill = p[0];
        return;
    }
    uint16_t* s = writableData();
    uint16_t ov[kBlockSamples];
    fillBlock16(ov, v);
    blockLoops().unite(s, ov);
    changed = 1;
}

void PixBlk16::divideValue(uint16_t v)
{
    // Division by 0 saturates, 0 / 0 included, so the tile becomes full whatever it held. Dividing
    // by 0xFFFF, which stands for one, changes nothing.
    if (v == 0) {
        becomeUniform(0xFFFF);
        return;
    }
    if (v == 0xFFFF)
        return;
    if (isUniform()) {
        fill = ratio16(fill, v);
        return;
    }
    uint16_t* s = writableData();
    for (int i = 0; i < kBlockSamples; ++i)
        s[i] = ratio16(s[i], v);
    changed = 1;
}

void PixBlk16::binarize(uint16_t level)
{
    if (isUniform()) {
        fill = fill >= level ? 0xFFFF : 0;
        changed = 0;
        return;
    }
    uint16_t* s = writableData();
    for (int i = 0; i < kBlockSamples; ++i)
        s[i] = s[i] >= level ? 0xFFFF : 0;
    // The flag is read here and cleared below; clearing it first would keep compact from ever
    // running.
    if (changed)
        compact();
    changed = 0;
}

// ------------------------------------------------------- tile arithmetic

void PixBlk16::multiply(const PixBlk16& other)
{
    // The local handle keeps the samples of other readable when other is this tile.
    PixBlk16 o(other);
    if (o.isUniform()) {
        if (o.fill == 0)
            becomeUniform(0);
        else if (o.fill != 0xFFFF)
            scale(o.fill);
        return;
    }
    // A fill of 0 absorbs and a full one is neutral, so neither needs a loop; other fills are
    // expanded.
    if (isUniform()) {
        if (fill == 0)
            return;
        if (fill == 0xFFFF) {
            *this = o;
            return;
        }
    }
    uint16_t* s = writableDataExpanded();
    const uint16_t* p = o.data();
    blockLoops().multiply(s, p);
    changed = 1;
}

void PixBlk16::uniteCoverage(const PixBlk16& other)
{
    PixBlk16 o(other);
    if (o.isUniform()) {
        if (o.fill == 0xFFFF)
            becomeUniform(0xFFFF);
        else if (o.fill != 0)
            uniteCoverageValue(o.fill);
        return;
    }
    if (isUniform()) {
        if (fill == 0) {
            *this = o;
            return;
        }
        if (fill == 0xFFFF)
            return;
    }
    uint16_t* s = writableDataExpanded();
    const uint16_t* p = o.data();
    blockLoops().unite(s, p);
    changed = 1;
}

void PixBlk16::divide(const PixBlk16& other)
{
    PixBlk16 o(other);
    if (o.isUniform()) {
        divideValue(o.fill);
        return;
    }
    // A uniform 0 stays 0 only where the divisor is not 0 (0 / 0 saturates),
    // so it takes the sample path like any other value.
    uint16_t* s = writableDataExpanded();
    const uint16_t* p = o.data();
    for (int i = 0; i < kBlockSamples; ++i)
        s[i] = ratio16(s[i], p[i]);
    changed = 1;
}

// Returns a block in which the caller must write every sample, and sets source to the samples held
// before. A sole owner gets its own block for both, so a loop must read sample i before writing
// it. Otherwise source comes from samples(scratch), and scratch has to live as long as source is
// read. Callers that need no old samples pass null for both.
uint16_t* PixBlk16::rewrite(const uint16_t** source, uint16_t* scratch)
{
    if (hasBlock() && refCount() <= 1) {
        if (source)
            *source = data();
        return data();
    }
    if (source)
        *source = samples(scratch);
    // The flag is worked out before allocData, while hasBlock() still tells whether the tile was
    // uniform. A tile that was uniform counts as changed.
    const uint8_t flag = hasBlock() ? changed : 1;
    // Our reference goes; the other holders keep the old block alive.
    allocData();
    changed = flag;
    return data();
}

// ------------------------------------------------- interpolation, coverage

void PixBlk16::interpolateMasked(const uint16_t* target, uint16_t targetValue, const PixBlk16& mask)
{
    PixBlk16 m(mask);
    if (m.isUniform()) {
        if (m.fill == 0)
            return;
        // A full mask takes the target as it is and a zero mask leaves the tile alone, so the
        // single-weight loops see only weights in between. A null target means targetValue for
        // every sample.
        if (m.fill == 0xFFFF) {
            becomeCopyOf(target, targetValue);
            return;
        }
        if (!target && isUniform()) {
            fill = lerp16(fill, targetValue, m.fill);
            changed = 1;
            return;
        }
        uint16_t scratch[kBlockSamples];
        const uint16_t* src = nullptr;
        uint16_t* b = rewrite(&src, scratch);
        const uint16_t w = m.fill;
        if (target)
            blockLoops().lerpWeight(b, src, target, w);
        else
            blockLoops().lerpValueWeight(b, src, targetValue, w);
        changed = 1;
        return;
    }
    // The pair rule (a zero pair keeps b, a full pair takes x) is what the
    // interpolation gives each sample of such a pair, so one per-sample
    // loop serves.
    uint16_t scratch[kBlockSamples];
    const uint16_t* src = nullptr;
    uint16_t* b = rewrite(&src, scratch);
    const uint16_t* mp = m.data();
    if (target)
        blockLoops().lerpWeights(b, src, target, mp);
    else
        blockLoops().lerpValueWeights(b, src, targetValue, mp);
    changed = 1;
}

// t holds the target while samples are rewritten, so target may be this tile. For a uniform target
// data() is null and t.fill is used.
void PixBlk16::interpolateMasked(const PixBlk16& target, const PixBlk16& mask)
{
    PixBlk16 t(target);
    interpolateMasked(t.data(), t.fill, mask);
}

void PixBlk16::blendFrom(const uint16_t* source, uint16_t sourceValue, const PixBlk16& mask)
{
    interpolateMasked(source, sourceValue, mask);
}

void PixBlk16::combineCoverage(const PixBlk16& b, const PixBlk16& l, const PixBlk16& x,
                               const PixBlk16& cb, const PixBlk16& cl)
{
    // Each input gets its own handle because this tile, which receives the result, may be any of
    // them.
    PixBlk16 B(b), L(l), X(x), CB(cb), CL(cl);
    if (CB.isUniform() && CL.isUniform()) {
        uint16_t c = CB.fill, d = CL.fill;
        if (B.isUniform() && L.isUniform() && X.isUniform()) {
            uint16_t v = combineSample(B.fill, L.fill, X.fill, c, d);
            becomeUniform(v);
            return;
        }
        // Applies the rule of combineSample to whole tiles. Equality has to come first, so that 0
        // and 0 give X and not L. When one coverage is full, the ratio is the other coverage
        // itself, so c or d serves directly as the mask.
        if (c == d) {
            *this = X;
        } else if (c == 0) {
            *this = L;
        } else if (d == 0) {
            *this = B;
        } else if (d == 0xFFFF) {
            *this = L;
            interpolateMasked(X, PixBlk16(c));
        } else if (c == 0xFFFF) {
            *this = B;
            interpolateMasked(X, PixBlk16(d));
        } else if (c < d) {
            *this = L;
            // With c = 0x2000 and d = 0x8000 the mask is about a quarter, so L moves a quarter of
            // the way to X. A ratio of 0 leaves L as it is.
            uint16_t m = ratio16(c, d);
            if (m)
                interpolateMasked(X, PixBlk16(m));
        } else {
            *this = B;
            uint16_t m = ratio16(d, c);
            if (m)
                interpolateMasked(X, PixBlk16(m));
        }
        return;
    }
    uint16_t bb[kBlockSamples], bl[kBlockSamples], bx[kBlockSamples], bc[kBlockSamples], bd[kBlockSamples];
    // One full coverage makes the rule the same for every pair: the
    // interpolation by the other coverage (from b when the backdrop is
    // full, from l when the layer is).
    const bool backdropFull = CB.isUniform() && CB.fill == 0xFFFF;
    if (backdropFull || (CL.isUniform() && CL.fill == 0xFFFF)) {
        const uint16_t* pf = backdropFull ? B.samples(bb) : L.samples(bl);
        const uint16_t* px = X.samples(bx);
        // Two uniform coverages were handled above, so the one used as weight here has a block and
        // data() is not null.
        const uint16_t* pw = backdropFull ? CL.data() : CB.data();
        uint16_t* out = rewrite(nullptr, nullptr);
        blockLoops().lerpWeights(out, pf, px, pw);
        compact();
        return;
    }
    const uint16_t* pb = B.samples(bb);
    const uint16_t* pl = L.samples(bl);
    const uint16_t* px = X.samples(bx);
    const uint16_t* pc = CB.samples(bc);
    const uint16_t* pd = CL.samples(bd);
    uint16_t* out = rewrite(nullptr, nullptr);
    blockLoops().combine(out, pb, pl, px, pc, pd);
    compact();
}

// This tile holds the coverage so far and becomes its union with the new one, while f receives the
// new coverage's share of that union. f must not be this tile, since both receive results, but it
// may be coverage, which cl keeps readable.
void PixBlk16::accumulateCoverage(const PixBlk16& coverage, PixBlk16& f)
{
    PixBlk16 cl(coverage);
    if (cl.isUniform() && cl.fill == 0) {
        f.becomeUniform(0);
        return;
    }
    // If either side is full the union is full, and f = cl fits both cases: it is full when cl is,
    // and otherwise cl over a full union is cl.
    if ((cl.isUniform() && cl.fill == 0xFFFF) || (isUniform() && fill == 0xFFFF)) {
        becomeUniform(0xFFFF);
        f = cl;
        return;
    }
    // With no coverage so far the union is cl, which is the zero-cb case of accumulatePair spread
    // over a tile.
    if (cl.hasBlock() && isUniform() && fill == 0) {
        *this = cl;
        uint16_t* out = f.writableDataExpanded();
        const uint16_t* p = cl.data();
        for (int i = 0; i < kBlockSamples; ++i)
            out[i] = p[i] ? 0xFFFF : 0;
        f.changed = 1;
        return;
    }
    if (cl.isUniform() && isUniform()) {
        uint16_t p[2] = {fill, fill}, q[2] = {0, 0};
        const uint16_t c[2] = {cl.fill, cl.fill};
        accumulatePair(p, q, c);
        fill = p[0];
        f.becomeUniform(q[0]);
        return;
    }
    uint16_t bufCL[kBlockSamples];
    const uint16_t* pc = cl.samples(bufCL);
    uint16_t* cb = writableDataExpanded();
    uint16_t* out = f.writableDataExpanded();
    blockLoops().accumulate(cb, out, pc);
    changed = 1;
    f.changed = 1;
}

// ------------------------------------------------------------ resampling

void PixBlk16::downsample(int step, const PixBlk16* const* sources, const PixBlk16* const* weights,
                          bool pointSampling)
{
    // sources, and weights if given, list step x step tiles row by row. Each result sample stands
    // for one cell of step x step samples.
    if (step < 1 || !sources)
        return;
    if (step == 1) {
        *this = *sources[0];
        return;
    }
    const int n = step * step;
    bool same = true;
    for (int i = 0; i < n && same; ++i)
        same = sources[i]->isUniform() && sources[i]->fill == sources[0]->fill;
    if (same) {
        becomeUniform(sources[0]->fill);
        return;
    }
    // The n x n tiles as one plane (and one of weights): the sources may
    // include this tile, and the sums then run over plain rows.
    const int side = kBlockSide * step;
    // With step 3 a cell can straddle two tiles, as columns 63 to 65 do; in one plane that is a
    // plain run of three samples.
    std::vector<uint16_t> plane(static_cast<size_t>(side) * side);
    std::vector<uint16_t> weightPlane(weights ? plane.size() : 0);
    auto gather = [&](const PixBlk16* const* tiles, uint16_t* out) {
        for (int ty = 0; ty < step; ++ty)
            for (int tx = 0; tx < step; ++tx) {
                const PixBlk16& t = *tiles[ty * step + tx];
                for (int y = 0; y < kBlockSide; ++y) {
                    uint16_t* d = out + static_cast<size_t>(ty * kBlockSide + y) * side + tx * kBlockSide;
                    if (t.hasBlock())
                        std::memcpy(d, t.data() + y * kBlockSide, kBlockSide * sizeof(uint16_t));
                    else
                        std::fill(d, d + kBlockSide, t.fill);
                }
            }
    };
    gather(sources, plane.data());
    if (weights)
        gather(weights, weightPlane.data());
    // The tile may be written only after both gather calls, because it can be one of the sources.
    uint16_t* out = writableDataExpanded();
    for (int j = 0; j < kBlockSide; ++j) {
        const uint16_t* rows = plane.data() + static_cast<size_t>(step * j) * side;
        const uint16_t* wrows = weights ? weightPlane.data() + static_cast<size_t>(step * j) * side : nullptr;
        for (int i = 0; i < kBlockSide; ++i) {
            const int X0 = step * i;
            uint32_t v;
            if (pointSampling) {
                v = rows[X0];
            } else if (wrows) {
                // A weight decides whether a sample counts, not how much. Samples 100, 200, 300,
                // 400 with weights 0, 1, 0xFFFF, 0 give (200 + 300) / 2 = 250. A cell with no
                // counted sample gives 0 instead of dividing by 0.
                uint64_t sum = 0;
                uint32_t count = 0;
                for (int y = 0; y < step; ++y) {
                    const uint16_t* r = rows + static_cast<size_t>(y) * side + X0;
                    const uint16_t* w = wrows + static_cast<size_t>(y) * side + X0;
                    for (int x = 0; x < step; ++x)
                        if (w[x] != 0) {
                            sum += r[x];
                            ++count;
                        }
                }
                v = count ? static_cast<uint32_t>(sum / count) : 0;
            } else {
                uint64_t sum = 0;
                for (int y = 0; y < step; ++y) {
                    const uint16_t* r = rows + static_cast<size_t>(y) * side + X0;
                    for (int x = 0; x < step; ++x)
                        sum += r[x];
                }
                // The average is cut, not rounded: samples 1, 2, 2, 2 give 7 / 4 = 1.
                v = static_cast<uint32_t>(sum / static_cast<uint64_t>(n));
            }
            out[j * kBlockSide + i] = static_cast<uint16_t>(v);
        }
    }
    if (changed)
        compact();
    changed = 0;
}

void PixBlk16::flipHorizontal()
{
    if (isUniform())
        return;
    uint16_t* s = writableData();
    for (int y = 0; y < kBlockSide; ++y) {
        uint16_t* row = s + y * kBlockSide;
        // Stops at the middle, since running over all 64 columns would swap each pair back.
        for (int x = 0; x < 32; ++x) {
            uint16_t t = row[x];
            row[x] = row[63 - x];
            row[63 - x] = t;
        }
    }
}

void PixBlk16::flipVertical()
{
    if (isUniform())
        return;
    uint16_t* s = writableData();
    uint16_t tmp[kBlockSide];
    for (int y = 0; y < 32; ++y) {
        std::memcpy(tmp, s + y * kBlockSide, sizeof tmp);
        std::memcpy(s + y * kBlockSide, s + (63 - y) * kBlockSide, sizeof tmp);
        std::memcpy(s + (63 - y) * kBlockSide, tmp, sizeof tmp);
    }
}

void PixBlk16::rotate(int quarterTurns)
{
    // The % operator keeps the sign of the dividend, so 4 is added: -1 becomes 3, the same turn
    // counted the other way.
    int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0 || isUniform())
        return;
    if (q == 2) {
        flipHorizontal();
        flipVertical();
        return;
    }
    uint16_t* s = writableData();
    // Quarter turns read from a copy, because the new place of a sample may hold one that has not
    // moved yet.
    uint16_t tmp[kBlockSamples];
    std::memcpy(tmp, s, sizeof tmp);
    for (int y = 0; y < kBlockSide; ++y) {
        for (int x = 0; x < kBlockSide; ++x) {
            // One turn sends row y to column 63 - y, so the top row becomes the right column,
            // clockwise with rows counted downwards. Three turns send the top row to the left
            // column, its first sample at the bottom.
            if (q == 1)
                s[x * kBlockSide + (63 - y)] = tmp[y * kBlockSide + x];
            else
                s[(63 - x) * kBlockSide + y] = tmp[y * kBlockSide + x];
        }
    }
}

// Makes the tile, whose first sample lies at (ox, oy), full inside the rectangle and 0 outside.
// right and bottom are inclusive.
void PixBlk16::setRectMask(int ox, int oy, bool set, int left, int top, int right, int bottom)
{
    if (!set) {
        becomeUniform(0);
        return;
    }
    // The 64-bit sums keep ox + 63 and oy + 63 from overflowing near the upper end of int.
    int64_t x1 = static_cast<int64_t>(ox) + 63, y1 = static_cast<int64_t>(oy) + 63;
    if (ox >= left && x1 <= right && oy >= top && y1 <= bottom) {
        becomeUniform(0xFFFF);
        return;
    }
    if (x1 >= left && right >= ox && y1 >= top && bottom >= oy) {
        BlockRef fresh;
        store16().take(fresh);
        uint16_t* out = static_cast<uint16_t*>(fresh.pixels);
        fillBlock16(out, 0);
        // The edges are made relative to the tile and cut to 0..63. With ox = 64, left = 70 and
        // right = 200, c0 is 6 and c1 = 136 becomes 63, so 58 samples are set per row. The overlap
        // test keeps r0 and c0 at most 63 and r1 and c1 at least 0, so the casts lose nothing.
        int64_t r0 = static_cast<int64_t>(top) - oy, r1 = static_cast<int64_t>(bottom) - oy;
        int64_t c0 = static_cast<int64_t>(left) - ox, c1 = static_cast<int64_t>(right) - ox;
        int rr0 = r0 < 0 ? 0 : static_cast<int>(r0), rr1 = r1 > 63 ? 63 : static_cast<int>(r1);
        int cc0 = c0 < 0 ? 0 : static_cast<int>(c0), cc1 = c1 > 63 ? 63 : static_cast<int>(c1);
        for (int y = rr0; y <= rr1; ++y)
            fill16(out + y * kBlockSide + cc0, 0xFFFF, cc1 - cc0 + 1);
        freeData();
        ref = fresh;
        fill = 0;
        changed = 1;
        return;
    }
    becomeUniform(0);
}

// Counts samples by their high byte, 0x1234 into counter 0x12, and returns how many were counted.
// Counters are added to, not cleared, so calls can accumulate. A mask admits samples where it is
// not 0, whatever its value.
int PixBlk16::histogram(uint32_t counters[256], const PixBlk16* mask) const
{
    if (mask && mask->isUniform() && mask->fill == 0)
        return 0;
    const uint16_t* m = mask && mask->hasBlock() ? mask->data() : nullptr;
    int counted = 0;
    if (isUniform()) {
        if (m) {
            for (int i = 0; i < kBlockSamples; ++i)
                counted += m[i] != 0;
        } else {
            counted = kBlockSamples;
        }
        counters[fill >> 8] += static_cast<uint32_t>(counted);
        return counted;
    }
    const uint16_t* s = data();
    for (int i = 0; i < kBlockSamples; ++i) {
        if (m && m[i] == 0)
            continue;
        ++counters[s[i] >> 8];
        ++counted;
    }
    return counted;
}

} // namespace QV
