// One node composited into another tile by tile, and one coverage united
// into a mask. Every work block is a local: two documents may merge on two
// threads at once.
#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

using namespace windows;

namespace {

constexpr int kErase = -1;
constexpr int kReplace = -2;

// The tiles of a node of that size, narrowed by an optional tile rectangle;
// false when nothing is left.
bool tileRange(int width, int height, const Rect* tileRect, Rect& t)
{
    t.set(0, 0, (width + 63) / 64 - 1, (height + 63) / 64 - 1, false);
    if (tileRect) {
        Rect r;
        r.assign(*tileRect, true);
        if (!t.intersect(r))
            return false;
    }
    return t.left <= t.right && t.top <= t.bottom;
}

bool takesPart(const FBitmap* m) { return m && m->visible; }

bool isOwnLayerMask(const FBitmap* m) { return m->parent && m->parent->mask == m; }

// Whether a mask leaves the tile at o (in the target's coordinates) empty.
bool maskSkipsTile(FBitmap* m, const Point& o)
{
    const Point q = o - m->offset;
    return !reaches(*m, q) || m->classifyBlock(q) == 1;
}

// The region of one tile: the target's bounds times every mask. False when
// it comes out empty.
bool regionAt(PixBlk16& region, const Rect& targetBounds, const Array<FBitmap*>& masks, const Point& o)
{
    region.setRectMask(o, targetBounds);
    PixBlk16 m(0);
    for (int i = 0; i < masks.count(); ++i) {
        FBitmap* mk = masks[i];
        if (!takesPart(mk))
            continue;
        const Point q = o - mk->offset;
        blockAt(*mk, m, q, 0);
        if (isOwnLayerMask(mk))
            m.binarize(1);
        m.compact();
        if (isEmpty(m))
            return false;
        region.multiply(m);
        if (!mk->boundless) {
            Rect b;
            mk->getBounds(b);
            PixBlk16 r(0);
            r.setRectMask(q, b);
            region.multiply(r);
        }
    }
    region.compact();
    return !isEmpty(region);
}

// The mask target's block at o: 0xFFFF where the mask does not reach.
void targetCoverage(FBitmap* k, PixBlk16& s, const Point& o)
{
    s.fillValue(0xFFFF);
    if (k && reaches(*k, o))
        k->getBlock(s, o);
}

void putCoverage(FBitmap* k, PixBlk16& s, const Point& o, bool notify)
{
    s.compact();
    k->putBlock(s, o, notify);
}

} // namespace

uint8_t FBitmap::mergeFrom(int mode, FBitmap* source, const Array<FBitmap*>& masks, bool useMask, bool notifyIt,
                           bool forceNotify, const Rect* tileRect)
{
    if (!editable)
        return 0;
    if (!source)
        return 1;
    const bool notify = notifyIt || forceNotify;
    Rect t;
    if (!tileRange(width, height, tileRect, t))
        return 1;
    for (int i = 0; i < masks.count(); ++i) {
        FBitmap* m = masks[i];
        if (!takesPart(m) || m->boundless)
            continue;
        Rect mt;
        mt.set(m->offset.x / 64, m->offset.y / 64, (m->width + m->offset.x - 1) / 64,
               (m->height + m->offset.y - 1) / 64, true);
        if (!t.intersect(mt))
            return 1;
    }
    FBitmap* k = useMask ? mask : nullptr;
    if (mode == kErase && !k)
        return 1;
    Rect sourceBounds, targetBounds;
    source->getBounds(sourceBounds);
    getBounds(targetBounds);
    const ColorSpecList& own = getChannels();
    const ColorSpecList& theirs = source->getChannels();

    PixBlkList layer, backdrop;
    PixBlk16 cl(0), region(0), s(0), factor(0);
    for (int ty = t.top; ty <= t.bottom; ++ty)
        for (int tx = t.left; tx <= t.right; ++tx) {
            const Point o(tx * 64, ty * 64);
            bool skip = false;
            for (int i = 0; i < masks.count() && !skip; ++i)
                skip = takesPart(masks[i]) && maskSkipsTile(masks[i], o);
            if (skip)
                continue;
            // A window the source does not reach leaves the list as it was:
            // start from zeros, not from the previous tile.
            layer.fillEmpty(theirs.count());
            source->composeTile(layer, cl, o - source->offset);
            if (!regionAt(region, targetBounds, masks, o))
                continue;

            if (mode == kErase) {
                if (!isFull(region)) {
                    targetCoverage(k, s, o);
                    region.invert();
                    s.multiply(region);
                    // The pixels stay; writing them back records and
                    // redraws them like the mask.
                    blocksAt(*this, backdrop, o);
                    putBlockFromList(backdrop, o, notify);
                } else {
                    backdrop.fillEmpty(own.count());
                    putBlockFromList(backdrop, o, notify);
                    s.fillValue(0);
                }
                putCoverage(k, s, o, notify);
                continue;
            }

            if (isFull(region) && isFull(cl) && mode == BlendNormal && k && sameDescriptors(own, theirs)) {
                for (int i = 0; i < layer.length(); ++i)
                    layer.at(i).compact();
                putBlockFromList(layer, o, notify);
                k->putBlock(cl, o, notify);
                continue;
            }

            blocksAt(*this, backdrop, o);
            targetCoverage(k, s, o);
            factor.fillValue(0);
            if (mode == kReplace) {
                s.interpolateMasked(cl, region);
                blendNormalList(backdrop, layer, region);
                PixBlk16 q(cl);
                q.multiply(region);
                q.divide(s);
                blendNormalList(backdrop, layer, q);
            } else {
                cl.multiply(region);
                cl.compact();
                if (isEmpty(cl))
                    continue;
                if (mode == BlendNormal) {
                    s.accumulateCoverage(cl, factor);
                    if (!isEmpty(factor))
                        blendList(backdrop, own, layer, theirs, factor, mode, s, cl);
                } else {
                    blendList(backdrop, own, layer, theirs, PixBlk16::zeroBlock(), mode, s, cl);
                    s.uniteCoverage(cl);
                }
            }
            compactAll(backdrop);
            putBlockFromList(backdrop, o, notify);
            if (k)
                putCoverage(k, s, o, notify);
        }
    return 1;
}

void FBitmap::mergeCoverage(FBitmap* source, bool notifyIt, const Rect* tileRect, uint16_t ceiling)
{
    if (!source)
        return;
    Rect t;
    if (!tileRange(source->width, source->height, tileRect, t))
        return;
    PixBlk16 q(0), b(0);
    for (int ty = t.top; ty <= t.bottom; ++ty)
        for (int tx = t.left; tx <= t.right; ++tx) {
            const Point o(tx * 64, ty * 64);
            blockAt(*source, q, o, 0);
            q.applyOpacity(source->opacity);
            q.compact();
            if (isEmpty(q))
                continue;
            const Point p = plus(o, source->offset);
            blockAt(*this, b, p, 0);
            if (ceiling == 0xFFFF) {
                b.blendFrom(PixBlk16::fullTile(), 0xFFFF, q);
            } else {
                const PixBlk16 before(b);   // shared; the blend detaches b
                b.blendFrom(PixBlk16::fullTile(), 0xFFFF, q);
                b.limit(ceiling);
                b.maxWith(before);
            }
            if (editable && reaches(*this, p))
                putBlock(b, p, notifyIt);
        }
}

} // namespace QV
