// The smudge mode of the pen: each step drags the colour under the previous
// stamp to the current one, alpha included, within the selection; and the
// first stamp of both moving modes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tools/Compose.h"
#include "engine/tools/gestures/UIPen.h"

namespace QV {

namespace {

// value + (source - value) * m / 65536 with m taken as m + (m >> 15).
inline uint16_t smudgeMix(uint16_t value, uint16_t source, uint16_t m)
{
    const int64_t w = static_cast<int64_t>(m) + (m >> 15);
    return static_cast<uint16_t>(value + ((static_cast<int64_t>(source) - value) * w) / 65536);
}

struct SmudgePlane {
    FBitmap* node;
    MaskBuffer buffer{0, 0, 0};
};

// The rectangle, in the target's coordinates, where the node stores
// samples (a read outside it leaves the buffer's own value); false when
// the node is not of this kind.
template <class Node>
bool storedArea(FBitmap* n, Rect& out)
{
    auto* b = dynamic_cast<Node*>(n);
    if (!b)
        return false;
    out = Rect();
    if (b->groupsPerRow > 0 && b->groupRows > 0)
        out.set(n->offset.x, n->offset.y, n->offset.x + b->groupsPerRow * 256 - 1,
                n->offset.y + b->groupRows * 256 - 1, false);
    return true;
}

// Where a smudge step can move colour: false when that is not bounded.
//
// A stamp pixel takes colour from its source only by a weight that has
// the limit there as a factor: the selection times the target's extent,
// or on a float with a partial mask the alpha being dragged. Outside the
// returned rectangle that limit starts at 0. The step from a source to its
// destination is the move between two stamp places, and along one
// segment every move goes the same way on each axis, so a chain of steps
// that has left a rectangle never comes back into it: colour or alpha
// carried out of it can never return, and a limit outside it stays 0
// wherever it could feed a pixel inside. Pixels inside therefore end as
// in a walk over the whole segment, and only they are written (the
// selection lies inside).
bool smudgeLiveArea(FBitmap* t, FBitmap* maskNode, bool byAlpha, Rect& out)
{
    if (t->boundless)
        return false;
    out = Rect();
    if (t->width > 0 && t->height > 0)
        out.set(0, 0, t->width - 1, t->height - 1, false);
    if (!byAlpha)
        return true;
    Rect held;
    if (!storedArea<FBitmapNBit16>(maskNode, held) && !storedArea<FBitmapNBit8>(maskNode, held) &&
        !storedArea<FBitmapNBit1>(maskNode, held))
        return false;
    out.unite(held);
    return true;
}

} // namespace

void Pinsel::UIPen::modeFirstStamp(void* context, Pinsel* engine, const TmpPoint<float>& p, FBitmap* stampNode)
{
    if (block.clone) {
        if (reference.node)
            cloneStamp(context, engine, stampNode, reference.node, cloneSource(p, stampOffset));
        return;
    }
    if (!block.smudge || !smudgeSource || !composeInUse_)
        return;
    FBitmap* t = composeInUse_->target(engine);
    if (!t)
        return;
    Array<FBitmap*> masks;
    copyMasks(engine, masks);
    masks.add(stampNode);
    const bool isFloat = engine->savedTarget || t->isRootListed();
    t->mergeFrom(1, smudgeSource, masks, !isFloat, true, false, nullptr);
}

TmpPoint<float> Pinsel::UIPen::smudgeSegment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                                             const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty)
{
    FBitmap* t = composeInUse_ ? composeInUse_->target(engine) : engine->target;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!t || !(len < 1e6f) || !(s > 0) || !(std::fabs(a.x) < 1e7f && std::fabs(a.y) < 1e7f))
        return a;
    const uint16_t p0 = lastPressure;

    // 1. The full-pressure stamp.
    FRect where;
    Point off;
    uint16_t reported = 0;
    MaskBuffer G(0, 0, 0);
    pen->stampToBuffer(where, context, engine, TmpPoint<float>(0, 0), G, off, reported, 0xFFFF, 0);
    const int w = G.width, h = G.height;
    if (w <= 0 || h <= 0)
        return a;

    // 2. The rectangle of both ends grown by the stamp, with one pixel of
    // margin: a block at trunc(P + offset) may stand a pixel past
    // trunc(P) + offset near 0. Every stamp of the walk lies in it.
    Rect R;
    R.set(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y), true);
    R.left += off.x - 1;
    R.top += off.y - 1;
    R.right += off.x + w + 1;
    R.bottom += off.y + h + 1;
    const bool isFloat = engine->savedTarget || t->isRootListed();
    FBitmap* maskNode = t->mask;
    uint16_t uniform = 0;
    const bool partial = maskNode && !(t->maskUniformValue(uniform) && uniform == 0xFFFF);
    const bool byAlpha = isFloat && partial;

    // 3. The work stays on the part of R where colour can move (see
    // smudgeLiveArea); nothing outside it is read or written.
    Rect work = R;
    Rect live;
    if (smudgeLiveArea(t, maskNode, byAlpha, live))
        work.intersect(live);
    const bool any = work.isSet();
    const int ww = any ? work.right - work.left + 1 : 0, wh = any ? work.bottom - work.top + 1 : 0;
    const Point corner(work.left, work.top);

    // 4. The selection over the work times the target's extent.
    MaskBuffer Sel(ww, wh, 0xFFFF);
    Sel.expand();
    if (any) {
        Array<FBitmap*> masks;
        copyMasks(engine, masks);
        for (int i = 0; i < masks.count(); ++i) {
            FBitmap* m = masks[i];
            if (!m || !m->visible)
                continue;
            MaskBuffer mb(ww, wh, 0);
            m->readRect(Point(corner.x - m->offset.x, corner.y - m->offset.y), Point(0, 0), ww, wh, mb);
            Sel.multiply(mb);
        }
        // A selection that stores nothing over the work reads as one value,
        // and a product with 0 drops the samples written below and read
        // when the result goes back.
        Sel.expand();
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const int tx = corner.x + x, ty = corner.y + y;
                if (!t->boundless && (tx < 0 || ty < 0 || tx >= t->width || ty >= t->height))
                    Sel.data[static_cast<int64_t>(y) * ww + x] = 0;
            }
    }

    // 5. The colour planes and the mask over the work.
    std::vector<SmudgePlane> planes;
    if (t->channelCount() == 0) {
        planes.push_back(SmudgePlane{t});
    } else {
        for (int i = 0; i < t->channelCount(); ++i)
            if (FBitmap* c = t->channel(i))
                planes.push_back(SmudgePlane{c});
    }
    for (SmudgePlane& pl : planes) {
        pl.buffer = MaskBuffer(ww, wh, 0);
        pl.node->readRect(corner, Point(0, 0), ww, wh, pl.buffer);
        pl.buffer.expand();
    }
    MaskBuffer A(ww, wh, 0xFFFF);
    if (maskNode) {
        A = MaskBuffer(ww, wh, 0);
        maskNode->readRect(Point(corner.x - maskNode->offset.x, corner.y - maskNode->offset.y), Point(0, 0), ww, wh, A);
        A.expand();
    }
    std::vector<MaskBuffer> orig;
    orig.reserve(planes.size());
    for (const SmudgePlane& pl : planes)
        orig.push_back(pl.buffer);
    const MaskBuffer origA = A;

    // 6. The steps. A stamp pixel whose source or destination lies outside
    // the work neither takes nor gives colour there, so only the part of
    // the stamp with both inside is mixed.
    int prevX = static_cast<int>(a.x + static_cast<float>(off.x));
    int prevY = static_cast<int>(a.y + static_cast<float>(off.y));
    TmpPoint<float> last = a;
    const int pw = std::min(w, ww), ph = std::min(h, wh);
    std::vector<uint16_t> M(static_cast<size_t>(pw) * ph), src(M.size()), srcA(M.size()), weight(M.size());
    auto inR = [&](int x, int y) { return x >= R.left && y >= R.top && x + w <= R.right + 1 && y + h <= R.bottom + 1; };
    for (float step = s; step <= len; step += s) {
        const TmpPoint<float> P(a.x + dx * step / len, a.y + dy * step / len);
        const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + step * static_cast<float>(p1 - p0) / len);
        const int px = static_cast<int>(P.x + static_cast<float>(off.x));
        const int py = static_cast<int>(P.y + static_cast<float>(off.y));
        last = P;
        if (!inR(px, py) || !inR(prevX, prevY)) {
            prevX = px;
            prevY = py;
            continue;
        }
        // The stamp's columns x0..x1 and rows y0..y1 (exclusive ends) over
        // the work at both places; the buffers' origin is the work's corner.
        const int x0 = std::max({0, corner.x - prevX, corner.x - px});
        const int x1 = std::min({w, corner.x + ww - prevX, corner.x + ww - px});
        const int y0 = std::max({0, corner.y - prevY, corner.y - py});
        const int y1 = std::min({h, corner.y + wh - prevY, corner.y + wh - py});
        if (x0 < x1 && y0 < y1) {
            const int n = x1 - x0;
            const int sx = prevX - corner.x, sy = prevY - corner.y, tx = px - corner.x, ty = py - corner.y;
            auto at = [&](int x, int y) { return static_cast<size_t>(y - y0) * n + (x - x0); };
            const MaskBuffer& lim = byAlpha ? A : Sel;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    uint32_t m = G.at(x, y);
                    m = (m * (q > 0xFFFF ? 0xFFFF : q) + 0x7FFF) / 0xFFFF;
                    m = m * lim.at(sx + x, sy + y) / 0xFFFF;
                    M[at(x, y)] = static_cast<uint16_t>(m);
                }
            // Each plane's patch at the last step mixed into the patch here,
            // weighted pixel by pixel.
            auto smudgePlanes = [&](const std::vector<uint16_t>& weights) {
                for (SmudgePlane& pl : planes) {
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            src[at(x, y)] = pl.buffer.at(sx + x, sy + y);
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            uint16_t& v = pl.buffer.data[static_cast<int64_t>(ty + y) * ww + tx + x];
                            v = smudgeMix(v, src[at(x, y)], weights[at(x, y)]);
                        }
                }
            };
            if (!partial) {
                smudgePlanes(M);
            } else {
                // Colour follows alpha: the source's share of the new alpha
                // weights its colour, so transparent source pixels bring none.
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        srcA[at(x, y)] = A.at(sx + x, sy + y);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const size_t i = at(x, y);
                        const int64_t m = static_cast<int64_t>(M[i]) + (M[i] >> 15);
                        const int64_t as = srcA[i];
                        uint16_t& ad = A.data[static_cast<int64_t>(ty + y) * ww + tx + x];
                        const int64_t num = as * m;
                        const int64_t den = num + static_cast<int64_t>(ad) * (65536 - m);
                        weight[i] = den > 0 ? static_cast<uint16_t>(num * 65535 / den) : 0;
                        ad = smudgeMix(ad, static_cast<uint16_t>(as), M[i]);
                    }
                smudgePlanes(weight);
            }
        }
        prevX = px;
        prevY = py;
        ++stampCount;
    }
    if (!any)
        return last;

    // 7. Only the selection changes; written back with undo.
    auto keepOutside = [&](MaskBuffer& before, const MaskBuffer& after) {
        before.expand();
        for (int64_t i = 0; i < before.sampleCount(); ++i)
            before.data[i] = smudgeMix(before.data[i], after.data ? after.data[i] : after.value, Sel.data[i]);
    };
    if (t->editable) {
        t->touchRect(work);
        for (size_t i = 0; i < planes.size(); ++i) {
            keepOutside(orig[i], planes[i].buffer);
            planes[i].node->writeRect(Point(0, 0), corner, ww, wh, orig[i], false);
        }
        if (maskNode && !isFloat && maskNode->editable) {
            MaskBuffer outA = origA;
            keepOutside(outA, A);
            maskNode->writeRect(Point(0, 0), Point(corner.x - maskNode->offset.x, corner.y - maskNode->offset.y), ww,
                                wh, outA, false);
            maskNode->invalidateRect(work, true);
        }
        t->invalidateRect(work, true);
    }

    // 8.
    dirty.pixels.unite(work);
    dirty.area.unite(FRect(static_cast<float>(work.left), static_cast<float>(work.top), static_cast<float>(work.right),
                           static_cast<float>(work.bottom)));
    return last;
}

} // namespace QV
