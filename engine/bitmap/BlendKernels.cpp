#include "engine/bitmap/BlendKernels.h"

#include "engine/bitmap/BlendFormulas.h"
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
        uint16_t scratchB[kSamples];
        uint16_t scratchL[kSamples];
        const uint16_t* pb = b.samples(scratchB);
        const uint16_t* pl = l.samples(scratchL);
        uint16_t* px = x.writableDataExpanded();
        for (int i = 0; i < kSamples; ++i)
            px[i] = blend::channelSample(mode, pb[i], pl[i]);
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
        for (int i = 0; i < kSamples; ++i) {
            const uint16_t bp[3] = {pb[0][i], pb[1][i], pb[2][i]};
            const uint16_t lp[3] = {pl[0][i], pl[1][i], pl[2][i]};
            uint16_t out[3];
            blend::rgbPixel(mode, bp, lp, out);
            px[0][i] = out[0];
            px[1][i] = out[1];
            px[2][i] = out[2];
        }
        for (int c = 0; c < 3; ++c)
            x[c].compact();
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
    if (mode >= 1024)
        d.applyRGB(dd, l, ld, mask, blendRGB, mode, cb, cl);
    else
        d.applyChannels(dd, l, ld, mask, blendChannel, mode, cb, cl);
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
