// The pen's stamp step: pixels of a colour source, displaced, stamped
// through a brush footprint.
#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

using namespace windows;

namespace {

constexpr int kOwnCoverage = 2;
constexpr int kExtent = 8;

} // namespace

// The brush lies at its own offset o in this node, and each target pixel d takes its colour from d
// + (p - o) in the source. A null colourSource makes the node its own source, and a brush that is
// null or has no set bounds changes nothing.
void FBitmap::stampFrom(const Point& p, const Array<FBitmap*>& masks, FBitmap* brush, FBitmap* colourSource,
                        bool useSourceMasks, bool useMask, bool notifyIt)
{
    if (!brush)
        return;
    const Point o = brush->offset;
    // Taking the remainder out of o keeps d on the target's tile grid. With o.x = 70, r.x is 6, so
    // d.x is t.x + 64 and the brush is read from t.x - 6.
    const Point r(mod64(o.x), mod64(o.y));
    FBitmap* k = useMask ? mask : nullptr;
    FBitmap* c = colourSource ? colourSource : this;
    Rect b;
    brush->getBounds(b);
    if (!b.isSet())
        return;
    // The shift by r can push the far edge into one more tile: bounds 0 to 99 with r.x = 30 end at
    // 129, giving t.x = 0, 64 and 128.
    const int x0 = floor64(b.left) * 64, x1 = floor64(b.right + r.x) * 64;
    const int y0 = floor64(b.top) * 64, y1 = floor64(b.bottom + r.y) * 64;
    // Within one node a displaced copy reads every tile before it is
    // overwritten.
    const bool leftward = c == this && p.x < o.x;
    const bool upward = c == this && p.y < o.y;
    const ColorSpecList& own = getChannels();
    const ColorSpecList& theirs = c->getChannels();

    PixBlkList layer, backdrop;
    PixBlk16 h(0), g(0), m(0), pc(0), e(0), s(0), cs(0), qd(0), f(0);
    for (int ry = 0; ry <= (y1 - y0) / 64; ++ry)
        for (int rx = 0; rx <= (x1 - x0) / 64; ++rx) {
            const Point t(leftward ? x1 - rx * 64 : x0 + rx * 64, upward ? y1 - ry * 64 : y0 + ry * 64);
            const Point d(t.x + o.x - r.x, t.y + o.y - r.y);
            const Point x(t.x + p.x - r.x, t.y + p.y - r.y);
            blockAt(*brush, h, t - r, 0);
            h.applyOpacity(brush->opacity);
            h.compact();
            if (isEmpty(h))
                continue;
            g.fillValue(0xFFFF);
            bool skip = false;
            // g gathers the masks at the target and h, on request, the same masks at the place the
            // colour comes from. Either one running empty ends the tile.
            for (int i = 0; i < masks.count() && !skip; ++i) {
                FBitmap* mk = masks[i];
                if (!mk || !mk->visible)
                    continue;
                blockAt(*mk, m, d - mk->offset, 0);
                g.multiply(m);
                if (useSourceMasks) {
                    blockAt(*mk, m, x - mk->offset, 0);
                    h.multiply(m);
                }
                g.compact();
                h.compact();
                skip = isEmpty(g) || isEmpty(h);
            }
            if (skip)
                continue;
            blocksAt(*c, layer, x);
            c->coverageBlock(pc, x, kOwnCoverage);
            c->coverageBlock(e, x, kExtent);
            s = h;
            s.multiply(g);
            s.multiply(e);
            cs = pc;
            cs.multiply(s);

            blocksAt(*this, backdrop, d);
            coverageBlock(qd, d, kOwnCoverage);
            // Only the factor f is wanted here. The sum goes into a copy because qd must still
            // hold the old coverage for the interpolation that follows.
            PixBlk16 united(qd);
            united.accumulateCoverage(cs, f);
            qd.interpolateMasked(pc, s);
            blendList(backdrop, own, layer, theirs, f, BlendNormal, qd, pc);
            compactAll(backdrop);
            putBlockFromList(backdrop, d, notifyIt);
            // Without k the channels are still stamped, but the new coverage is not stored.
            if (k) {
                qd.compact();
                k->putBlock(qd, d, notifyIt);
            }
        }
}

} // namespace QV
