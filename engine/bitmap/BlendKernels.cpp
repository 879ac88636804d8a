#include "engine/bitmap/BlendKernels.h"

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/kernels/BlendLoops.h"
#include "engine/tiles/ColorSpecList.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

constexpr int kSamples = 64 * 64;

bool isUniformValue(const PixBlk16& t, uint16_t v) { return t.isUniform() && t.fill == v; }

// Mode 1 on one channel: the backdrop moves toward the layer by the mask.
void blendNormalChannel(PixBlk16& b, const PixBlk16& l, const PixBlk16& mask)
{
    if (isUniformValue(mask, 0))
        return;
    if (isUniformValue(mask, 0xFFFF)) {
        b = l;
        return;
    }
    b.interpolateMasked(l, mask);
}

// Where a one-pass result over the backdrop goes: the backdrop's own block
// when it holds it alone (written in place), else a fresh block that the
// pass writes whole, so that a shared block is neither copied nor a
// uniform one filled first. The flags are those an in-place write leaves.
class Result {
public:
    Result(PixBlk16& b, uint16_t* scratch) : b_(b)
    {
        if (b.hasBlock() && b.refCount() <= 1) {
            source_ = out_ = b.data();
            return;
        }
        source_ = b.samples(scratch);
        fresh_.fill = b.fill;
        fresh_.changed = b.hasBlock() ? b.changed : 1;
        fresh_.allocData();
        out_ = fresh_.data();
    }
    const uint16_t* source() const { return source_; }
    uint16_t* out() const { return out_; }
    void finish()
    {
        if (fresh_.hasBlock())
            b_ = fresh_;
    }

private:
    PixBlk16& b_;
    PixBlk16 fresh_;
    const uint16_t* source_ = nullptr;
    uint16_t* out_ = nullptr;
};

// The blended value and the coverage combine in one pass, where the
// combine needs no per-sample choice of rule: both coverages uniform, or
// one of them full. False leaves b untouched for the general path.
bool blendFused(PixBlk16& b, const PixBlk16& l, int mode, const PixBlk16& cb, const PixBlk16& cl)
{
    // Holding the layer keeps a block shared with the backdrop intact when
    // the backdrop is written.
    const PixBlk16 L(l);
    uint16_t scratchB[kSamples];
    uint16_t scratchL[kSamples];
    if (cb.isUniform() && cl.isUniform()) {
        // Neither is 0 here. The same choices as the uniform combine.
        const uint16_t c = cb.fill, d = cl.fill;
        bool onLayer = false;
        uint16_t m = 0xFFFF;
        if (c == d) {
            m = 0xFFFF;
        } else if (d == 0xFFFF) {
            onLayer = true;
            m = c;
        } else if (c == 0xFFFF) {
            m = d;
        } else if (c < d) {
            onLayer = true;
            m = ratio16(c, d);
        } else {
            m = ratio16(d, c);
        }
        if (m == 0) {
            if (onLayer)
                b = L;
            return true;
        }
        const uint16_t* pl = L.samples(scratchL);
        if (onLayer) {
            // The result takes the layer's fill, as a copy of it would.
            const uint16_t* pb = b.samples(scratchB);
            PixBlk16 out(L.fill);
            out.allocData();
            uint16_t* po = out.data();
            blendLoops().uniformWeight[blendLoopIndex(mode)](po, pl, pb, pl, m);
            out.changed = 1;
            b = out;
            return true;
        }
        Result r(b, scratchB);
        blendLoops().uniformWeight[blendLoopIndex(mode)](r.out(), r.source(), r.source(), pl, m);
        r.finish();
        b.changed = 1;
        return true;
    }
    const bool backdropFull = cb.isUniform() && cb.fill == 0xFFFF;
    const bool layerFull = cl.isUniform() && cl.fill == 0xFFFF;
    if (!backdropFull && !layerFull)
        return false;
    const PixBlk16 W(backdropFull ? cl : cb);
    const uint16_t* pw = W.data();
    const uint16_t* pl = L.samples(scratchL);
    Result r(b, scratchB);
    const auto loop = blendLoops().weights[blendLoopIndex(mode)];
    if (backdropFull)
        loop(r.out(), r.source(), r.source(), pl, pw);
    else
        loop(r.out(), pl, r.source(), pl, pw);
    r.finish();
    b.compact();
    return true;
}

// The general coverage combine (partial coverage on both sides) planned
// once per tile for all its channels: which side each sample moves from and
// by how much, the pair rules included. Filled on first use.
class CombinePlan {
public:
    // Whether the plan gives the combine: neither coverage 0 or full, and
    // not both uniform (those have their own fused paths).
    static bool applies(const PixBlk16& cb, const PixBlk16& cl)
    {
        if (isUniformValue(cb, 0) || isUniformValue(cl, 0) || isUniformValue(cb, 0xFFFF) ||
            isUniformValue(cl, 0xFFFF))
            return false;
        return !(cb.isUniform() && cl.isUniform());
    }

    CombinePlan(const PixBlk16& cb, const PixBlk16& cl) : cb_(cb), cl_(cl) {}

    const uint16_t* side() { return ensure(), side_; }
    const uint16_t* weight() { return ensure(), weight_; }

    // The blend of mode 2 to 9 and the combine in one pass; the same
    // samples and flags as the blend followed by the block combine.
    void blend(PixBlk16& b, const PixBlk16& l, int mode)
    {
        const PixBlk16 L(l);
        uint16_t scratchB[kSamples];
        uint16_t scratchL[kSamples];
        const uint16_t* pl = L.samples(scratchL);
        Result r(b, scratchB);
        blendLoops().plannedBlend[blendLoopIndex(mode)](r.out(), r.source(), pl, side(), weight());
        r.finish();
        b.compact();
    }

    // The combine of a blended value x computed apart.
    void combine(PixBlk16& b, const PixBlk16& l, const PixBlk16& x)
    {
        const PixBlk16 L(l), X(x);
        uint16_t scratchB[kSamples];
        uint16_t scratchL[kSamples];
        uint16_t scratchX[kSamples];
        const uint16_t* pl = L.samples(scratchL);
        const uint16_t* px = X.samples(scratchX);
        Result r(b, scratchB);
        blendLoops().plannedCombine(r.out(), r.source(), pl, px, side(), weight());
        r.finish();
        b.compact();
    }

private:
    void ensure()
    {
        if (ready_)
            return;
        uint16_t scratchC[kSamples];
        uint16_t scratchD[kSamples];
        blendLoops().combinePlan(cb_.samples(scratchC), cl_.samples(scratchD), side_, weight_);
        ready_ = true;
    }

    const PixBlk16& cb_;
    const PixBlk16& cl_;
    bool ready_ = false;
    uint16_t side_[kSamples];
    uint16_t weight_[kSamples];
};

} // namespace

int blendChannel(PixBlk16& b, const PixBlk16& l, const PixBlk16& mask, int mode, const PixBlk16& cb,
                 const PixBlk16& cl)
{
    if (mode == BlendNone)
        return 0;
    if (mode == BlendNormal) {
        blendNormalChannel(b, l, mask);
        return 0;
    }
    if (isUniformValue(cl, 0))
        return 0;
    if (isUniformValue(cb, 0)) {
        b = l;
        return 0;
    }
    // Unknown modes leave the backdrop where it is covered.
    if (!blend::isChannelFormula(mode))
        return 0;

    PixBlk16 x(b.fill);
    if (b.isUniform() && l.isUniform()) {
        x.fill = blend::channelSample(mode, b.fill, l.fill);
    } else {
        if (blendFused(b, l, mode, cb, cl))
            return 0;
        uint16_t scratchB[kSamples];
        uint16_t scratchL[kSamples];
        const uint16_t* pb = b.samples(scratchB);
        const uint16_t* pl = l.samples(scratchL);
        uint16_t* px = x.writableDataExpanded();
        blendLoops().samples[blendLoopIndex(mode)](px, pb, pl);
    }
    b.combineCoverage(b, l, x, cb, cl);
    return 0;
}

int blendRGB(PixBlk16& br, PixBlk16& bg, PixBlk16& bb, const PixBlk16& lr, const PixBlk16& lg,
             const PixBlk16& lb, const PixBlk16& mask, int mode, const PixBlk16& cb, const PixBlk16& cl)
{
    if (mode == BlendNone)
        return 0;
    if (mode == BlendNormal) {
        blendNormalChannel(br, lr, mask);
        blendNormalChannel(bg, lg, mask);
        blendNormalChannel(bb, lb, mask);
        return 0;
    }
    if (isUniformValue(cl, 0))
        return 0;
    if (isUniformValue(cb, 0)) {
        br = lr;
        bg = lg;
        bb = lb;
        return 0;
    }

    PixBlk16* back[3] = {&br, &bg, &bb};
    const PixBlk16* layer[3] = {&lr, &lg, &lb};
    PixBlk16 x[3] = {PixBlk16(br.fill), PixBlk16(bg.fill), PixBlk16(bb.fill)};
    bool allUniform = true;
    for (int c = 0; c < 3; ++c)
        allUniform = allUniform && back[c]->isUniform() && layer[c]->isUniform();
    if (allUniform) {
        const uint16_t bp[3] = {br.fill, bg.fill, bb.fill};
        const uint16_t lp[3] = {lr.fill, lg.fill, lb.fill};
        uint16_t out[3];
        blend::rgbPixel(mode, bp, lp, out);
        for (int c = 0; c < 3; ++c)
            x[c].fill = out[c];
    } else {
        // Scratch for uniform operands: locals, so concurrent calls share nothing.
        uint16_t scratch[6][kSamples];
        const uint16_t* pb[3];
        const uint16_t* pl[3];
        uint16_t* px[3];
        for (int c = 0; c < 3; ++c) {
            pb[c] = back[c]->samples(scratch[c]);
            pl[c] = layer[c]->samples(scratch[3 + c]);
            px[c] = x[c].writableDataExpanded();
        }
        // The mode is chosen once per tile; each loop runs the same
        // per-pixel formula with the mode fixed.
        const auto loop = [&]<int M>() {
            if constexpr (M >= 1029 && M <= 1032) {
                blendLoops().dodgeBurn[M - 1029](pb, pl, px);
                return;
            }
            for (int i = 0; i < kSamples; ++i) {
                const uint16_t bp[3] = {pb[0][i], pb[1][i], pb[2][i]};
                const uint16_t lp[3] = {pl[0][i], pl[1][i], pl[2][i]};
                uint16_t out[3];
                blend::rgbPixel(M, bp, lp, out);
                px[0][i] = out[0];
                px[1][i] = out[1];
                px[2][i] = out[2];
            }
        };
        switch (mode) {
        case 1024: loop.template operator()<1024>(); break;
        case 1025: loop.template operator()<1025>(); break;
        case 1026: loop.template operator()<1026>(); break;
        case 1027: loop.template operator()<1027>(); break;
        case 1028: loop.template operator()<1028>(); break;
        case 1029: loop.template operator()<1029>(); break;
        case 1030: loop.template operator()<1030>(); break;
        case 1031: loop.template operator()<1031>(); break;
        case 1032: loop.template operator()<1032>(); break;
        default: loop.template operator()<0>(); break;
        }
        for (int c = 0; c < 3; ++c)
            x[c].compact();
    }
    if (CombinePlan::applies(cb, cl)) {
        CombinePlan plan(cb, cl);
        for (int c = 0; c < 3; ++c)
            plan.combine(*back[c], *layer[c], x[c]);
        return 0;
    }
    for (int c = 0; c < 3; ++c)
        back[c]->combineCoverage(*back[c], *layer[c], x[c], cb, cl);
    return 0;
}

int blendList(PixBlkList& d, const ColorSpecList& dd, const PixBlkList& l, const ColorSpecList& ld,
              const PixBlk16& mask, int mode, const PixBlk16& cb, const PixBlk16& cl)
{
    if (mode == BlendNormal && isUniformValue(mask, 0))
        return 0;
    if (l.length() == 0)
        return 0;
    if (mode >= 1024) {
        d.applyRGB(dd, l, ld, mask, blendRGB, mode, cb, cl);
    } else if (blend::isChannelFormula(mode) && CombinePlan::applies(cb, cl)) {
        CombinePlan plan(cb, cl);
        const auto planned = [&plan](PixBlk16& b, const PixBlk16& lt, const PixBlk16&, int md, const PixBlk16&,
                                     const PixBlk16&) {
            plan.blend(b, lt, md);
            return 0;
        };
        d.applyChannels(dd, l, ld, mask, planned, mode, cb, cl);
    } else {
        d.applyChannels(dd, l, ld, mask, blendChannel, mode, cb, cl);
    }
    return 0;
}

int blendNormalList(PixBlkList& d, const PixBlkList& l, const PixBlk16& mask)
{
    if (isUniformValue(mask, 0))
        return 0;
    const int n = d.length() < l.length() ? d.length() : l.length();
    for (int i = 0; i < n; ++i) {
        if (isUniformValue(mask, 0xFFFF))
            d.at(i) = l.at(i);
        else
            d.at(i).interpolateMasked(l.at(i), mask);
    }
    return n;
}

void compactAll(PixBlkList& list)
{
    for (int i = 0; i < list.length(); ++i)
        list.at(i).compact();
}

bool hasUniformBlock(const PixBlkList& list)
{
    for (int i = 0; i < list.length(); ++i)
        if (list.at(i).isUniform())
            return true;
    return false;
}

} // namespace QV
