// The clone mode of the pen: the reference node, the source choice, the
// stamps copied from it and the source cross-hair.
#include <cmath>
#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/gestures/UIPen.h"

namespace QV {

// Ending the observation here keeps the node from holding a pointer to a destroyed observer.
Pinsel::UIPen::RefBitmap::~RefBitmap() { observe(nullptr); }

void Pinsel::UIPen::RefBitmap::observe(FBitmap* n)
{
    // The old node is let go before the new one is taken, so observing the same node twice leaves
    // one registration. node is set only after addObserver has returned, so a throw there leaves
    // it null.
    if (node)
        node->removeObserver(this);
    node = nullptr;
    if (n) {
        n->addObserver(this);
        node = n;
    }
}

void Pinsel::UIPen::RefBitmap::event(int code, FBitmap* n, void*, int, int, int)
{
    if ((code == FBitmap::EvDestroyed || code == FBitmap::EvRemovedFromParent) && n && n == node)
        observe(nullptr);
}

void Pinsel::UIPen::copyMasks(Pinsel* engine, Array<FBitmap*>& masks) const
{
    FBitmap* t = engine->target;
    // This is the opposite of the isFloat test in cloneStamp, so a copy made without CopyWithMask
    // gets no selection masks either.
    if (!t || engine->savedTarget || t->isRootListed())
        return;
    appendSelectionChannels(engine, masks);
}

Point Pinsel::UIPen::cloneSource(const TmpPoint<float>& p, const Point& offset) const
{
    // Each coordinate is cut to whole pixels on its own, and NaN or a magnitude of 1e9 and more
    // counts as 0 because the cast would be undefined. With p.x 12.7, origin.x 10.2,
    // referenceOffset.x 50.9 and offset.x -3 the source is 12 - 10 + 50 - 3 = 49.
    auto whole = [](float v) {
        return std::fabs(v) < 1e9f ? static_cast<int64_t>(v) : 0;
    };
    const int64_t x = whole(p.x) - whole(origin.x) + whole(referenceOffset.x) + offset.x;
    const int64_t y = whole(p.y) - whole(origin.y) + whole(referenceOffset.y) + offset.y;
    // The sum is made in 64 bits and held within 2^30 either way, so it always fits an int.
    auto clampInt = [](int64_t v) { return static_cast<int>(v < -(1 << 30) ? -(1 << 30) : (v > (1 << 30) ? (1 << 30) : v)); };
    return Point(clampInt(x), clampInt(y));
}

void Pinsel::UIPen::cloneStamp(void*, Pinsel* engine, FBitmap* stamp, FBitmap* referenceNode, const Point& source)
{
    FBitmap* t = engine ? engine->target : nullptr;
    if (!t || !stamp || !referenceNode)
        return;
    // A filter writing the reference's document: nothing is copied now.
    if (!engine->tryLockPixels(referenceNode))
        return;
    // The lock taken above has to be given back on both ways out, so a throwing copy unlocks
    // before it passes the exception on.
    try {
        Array<FBitmap*> masks;
        copyMasks(engine, masks);
        const bool isFloat = engine->savedTarget || t->isRootListed();
        t->copyThroughMask(referenceNode, source, stamp, masks, isFloat ? 0 : FBitmap::CopyWithMask);
    } catch (...) {
        engine->unlockPixels(referenceNode);
        throw;
    }
    engine->unlockPixels(referenceNode);
}

void Pinsel::UIPen::chooseCloneSource(Pinsel* engine, const TmpPoint<float>& p)
{
    Compose* compose = engine->strokeCompose;
    FBitmap* fresh = compose ? compose->target(engine) : engine->target;
    if (!fresh || !engine->target)
        return;
    reference.observe(fresh);
    // The pointer is in the target's coordinates; the offset is kept in the
    // reference's.
    Point t, n;
    // With the target at absolute x 100, the reference at 30 and the pointer at 5, the kept offset
    // is 5 + (100 - 30) = 75.
    engine->target->absoluteOffset(t, false);
    fresh->absoluteOffset(n, false);
    referenceOffset = TmpPoint<float>(p.x + static_cast<float>(t.x - n.x), p.y + static_cast<float>(t.y - n.y));
    // Until an origin is set again, showCrossHair draws the cross on the chosen point itself
    // instead of moving it along with the pointer.
    originSet = 0;
}

void Pinsel::UIPen::showCrossHair(Pinsel* engine, const TmpPoint<float>& pointer)
{
    FBitmap* t = engine->target;
    if (!t || !engine->display)
        return;
    TmpPoint<float> at = pointer;
    if (FBitmap* ref = reference.node) {
        // The two absolute offsets are only compared between nodes under the same root.
        if (ref->root != t->root)
            return;
        at = referenceOffset;
        if (originSet) {
            at.x += pointer.x - origin.x;
            at.y += pointer.y - origin.y;
        }
        // Goes from the reference's coordinates back to the target's, the reverse of the shift in
        // chooseCloneSource.
        Point r, o;
        ref->absoluteOffset(r, false);
        t->absoluteOffset(o, false);
        at.x += static_cast<float>(r.x - o.x);
        at.y += static_cast<float>(r.y - o.y);
    }
    FeedbackList fb;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<GStroke> line(i == 0 ? new GStrokeLine(TmpPoint<float>(-10, 0), TmpPoint<float>(10, 0))
                                             : new GStrokeLine(TmpPoint<float>(0, -10), TmpPoint<float>(0, 10)));
        line->setAnchor(at, -1);
        // The pointer is released only once add has returned, so a throw in add still frees the
        // line.
        fb.items.add(line.get());
        line.release();
    }
    fb.show(engine, 0);
}

TmpPoint<float> Pinsel::UIPen::cloneSegment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                                            const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty)
{
    const uint16_t p0 = lastPressure;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    TmpPoint<float> last = a;
    // The negated comparisons also turn away a NaN length or spacing; returning a leaves the
    // caller's last stamp place as it was.
    if (!(len < 1e7f) || !(s > 0))
        return last;
    // The previous stamp stands at a, so the first one here is a full spacing on. With a length of
    // 25 and a spacing of 10 there are stamps at 10 and 20, and returning the place at 20 carries
    // the other 5 into the next move. A zero length never enters the loop, so nothing is divided
    // by it.
    for (float t = s; t <= len; t += s) {
        const TmpPoint<float> P(a.x + dx * t / len, a.y + dy * t / len);
        const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + t * static_cast<float>(p1 - p0) / len);
        FRect where;
        FBitmap* stamp = nullptr;
        pen->stampBitmap(where, context, engine, P, stamp, stampPressure, q, stampCount);
        ++stampCount;
        last = P;
        if (!stamp)
            continue;
        // Taken from the truncated P because cloneSource truncates p the same way: the two cancel,
        // and the distance from source to destination stays the same for every stamp of the
        // segment.
        const Point off(stamp->offset.x - static_cast<int>(P.x), stamp->offset.y - static_cast<int>(P.y));
        if (reference.node)
            cloneStamp(context, engine, stamp, reference.node, cloneSource(P, off));
        Rect r;
        r.set(stamp->offset.x, stamp->offset.y, stamp->offset.x + stamp->width - 1,
              stamp->offset.y + stamp->height - 1, false);
        dirty.pixels.unite(r);
        dirty.area.unite(FRect(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                               static_cast<float>(r.bottom)));
    }
    return last;
}

} // namespace QV
