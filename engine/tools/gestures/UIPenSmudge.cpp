// The smudge mode of the pen: each step drags the colour under the previous
// stamp to the current one, alpha included, within the selection; and the
// first stamp of both moving modes.
#include <cmath>
#include <cstdint>
#include <vector>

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
    // trunc(P) + offset near 0.
    Rect R;
    R.set(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y), true);
    R.left += off.x - 1;
    R.top += off.y - 1;
    R.right += off.x + w + 1;
    R.bottom += off.y + h + 1;
    const int rw = R.right - R.left + 1, rh = R.bottom - R.top + 1;
    const Point corner(R.left, R.top);
    const bool isFloat = engine->savedTarget || t->isRootListed();

    // 3. The selection over R times the target's extent.
    MaskBuffer Sel(rw, rh, 0xFFFF);
    Sel.expand();
    {
        Array<FBitmap*> masks;
        copyMasks(engine, masks);
        for (int i = 0; i < masks.count(); ++i) {
            FBitmap* m = masks[i];
            if (!m || !m->visible)
                continue;
            MaskBuffer mb(rw, rh, 0);
            m->readRect(Point(R.left - m->offset.x, R.top - m->offset.y), Point(0, 0), rw, rh, mb);
            Sel.multiply(mb);
        }
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) {
                const int tx = R.left + x, ty = R.top + y;
                if (!t->boundless && (tx < 0 || ty < 0 || tx >= t->width || ty >= t->height))
                    Sel.data[static_cast<int64_t>(y) * rw + x] = 0;
            }
    }

    // 4. The colour planes and the mask over R.
    std::vector<SmudgePlane> planes;
    if (t->channelCount() == 0) {
        planes.push_back(SmudgePlane{t});
    } else {
        for (int i = 0; i < t->channelCount(); ++i)
            if (FBitmap* c = t->channel(i))
                planes.push_back(SmudgePlane{c});
    }
    for (SmudgePlane& pl : planes) {
        pl.buffer = MaskBuffer(rw, rh, 0);
        pl.node->readRect(corner, Point(0, 0), rw, rh, pl.buffer);
        pl.buffer.expand();
    }
    FBitmap* maskNode = t->mask;
    MaskBuffer A(rw, rh, 0xFFFF);
    bool partial = false;
    if (maskNode) {
        A = MaskBuffer(rw, rh, 0);
        maskNode->readRect(Point(R.left - maskNode->offset.x, R.top - maskNode->offset.y), Point(0, 0), rw, rh, A);
        A.expand();
        uint16_t u = 0;
        partial = !(t->maskUniformValue(u) && u == 0xFFFF);
    }
    std::vector<MaskBuffer> orig;
    orig.reserve(planes.size());
    for (const SmudgePlane& pl : planes)
        orig.push_back(pl.buffer);
    const MaskBuffer origA = A;

    // 5. and 6. The steps.
    int prevX = static_cast<int>(a.x + static_cast<float>(off.x)) - R.left;
    int prevY = static_cast<int>(a.y + static_cast<float>(off.y)) - R.top;
    TmpPoint<float> last = a;
    std::vector<uint16_t> M(static_cast<size_t>(w) * h), src(static_cast<size_t>(w) * h), srcA(static_cast<size_t>(w) * h);
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x + w <= rw && y + h <= rh; };
    for (float step = s; step <= len; step += s) {
        const TmpPoint<float> P(a.x + dx * step / len, a.y + dy * step / len);
        const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + step * static_cast<float>(p1 - p0) / len);
        const int px = static_cast<int>(P.x + static_cast<float>(off.x)) - R.left;
        const int py = static_cast<int>(P.y + static_cast<float>(off.y)) - R.top;
        last = P;
        if (!inside(px, py) || !inside(prevX, prevY)) {
            prevX = px;
            prevY = py;
            continue;
        }
        const bool byAlpha = isFloat && partial;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t m = G.at(x, y);
                m = (m * (q > 0xFFFF ? 0xFFFF : q) + 0x7FFF) / 0xFFFF;
                const MaskBuffer& lim = byAlpha ? A : Sel;
                m = m * lim.at(prevX + x, prevY + y) / 0xFFFF;
                M[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(m);
            }
        // Each plane's patch at the last step mixed into the patch here,
        // weighted pixel by pixel.
        auto smudgePlanes = [&](const std::vector<uint16_t>& weights) {
            for (SmudgePlane& pl : planes) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        src[static_cast<size_t>(y) * w + x] = pl.buffer.at(prevX + x, prevY + y);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = static_cast<size_t>(y) * w + x;
                        uint16_t& v = pl.buffer.data[static_cast<int64_t>(py + y) * rw + px + x];
                        v = smudgeMix(v, src[i], weights[i]);
                    }
            }
        };
        if (!partial) {
            smudgePlanes(M);
        } else {
            // Colour follows alpha: the source's share of the new alpha
            // weights its colour, so transparent source pixels bring none.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    srcA[static_cast<size_t>(y) * w + x] = A.at(prevX + x, prevY + y);
            std::vector<uint16_t> weight(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const size_t i = static_cast<size_t>(y) * w + x;
                    const int64_t m = static_cast<int64_t>(M[i]) + (M[i] >> 15);
                    const int64_t as = srcA[i];
                    uint16_t& ad = A.data[static_cast<int64_t>(py + y) * rw + px + x];
                    const int64_t num = as * m;
                    const int64_t den = num + static_cast<int64_t>(ad) * (65536 - m);
                    weight[i] = den > 0 ? static_cast<uint16_t>(num * 65535 / den) : 0;
                    ad = smudgeMix(ad, static_cast<uint16_t>(as), M[i]);
                }
            smudgePlanes(weight);
        }
        prevX = px;
        prevY = py;
        ++stampCount;
    }

    // 7. Only the selection changes; written back with undo.
    auto keepOutside = [&](MaskBuffer& before, const MaskBuffer& after) {
        before.expand();
        for (int64_t i = 0; i < before.sampleCount(); ++i)
            before.data[i] = smudgeMix(before.data[i], after.data ? after.data[i] : after.value, Sel.data[i]);
    };
    if (t->editable) {
        t->touchRect(R);
        for (size_t i = 0; i < planes.size(); ++i) {
            keepOutside(orig[i], planes[i].buffer);
            planes[i].node->writeRect(Point(0, 0), corner, rw, rh, orig[i], false);
        }
        if (maskNode && !isFloat && maskNode->editable) {
            MaskBuffer outA = origA;
            keepOutside(outA, A);
            maskNode->writeRect(Point(0, 0), Point(R.left - maskNode->offset.x, R.top - maskNode->offset.y), rw, rh,
                                outA, false);
            maskNode->invalidateRect(R, true);
        }
        t->invalidateRect(R, true);
    }

    // 8.
    dirty.pixels.unite(R);
    dirty.area.unite(FRect(static_cast<float>(R.left), static_cast<float>(R.top), static_cast<float>(R.right),
                           static_cast<float>(R.bottom)));
    return last;
}

} // namespace QV
