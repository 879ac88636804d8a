/*
 * Turns pointer moves into stamps and brings them onto the target. strokeMove applies the line
 * mode and picks either spaced stamps along the path or a single stamp at the pointer. Ordinary
 * stamps are gathered in strokeMask, and applyWithUndo then composes the touched tiles again
 * through it; smudge and clone change pixels directly in their own segment methods. lastPoint,
 * lastPressure and stampCount carry the stroke from one move to the next, so they may be changed
 * only after the segment that starts from them has run.
 */
#include <algorithm>
#include <cmath>

#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Compose.h"
#include "engine/tools/gestures/UIPen.h"

namespace QV {

namespace {

float uiPenDistance(const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The step after a stamp of pressure q: lighter pressure brings stamps up
// to twice as close.
float uiPenStep(float s, uint32_t q)
{
    // With s 10, full pressure gives a step of 10, half pressure 7.5 and none 5.05, as d is held
    // at 0.1 or more. A spacing of 1 or less is used unchanged.
    float d = s * static_cast<float>(q) / 65535.0f;
    if (!(d > 0.1f))
        d = 0.1f;
    return s > 1.0f ? (d + s) / 2 : s;
}

FRect uiPenArea(const Rect& r)
{
    return FRect(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                 static_cast<float>(r.bottom));
}

} // namespace

bool Pinsel::UIPen::curvePoints(const TmpPoint<float>& p0, const TmpPoint<float>& p1, const TmpPoint<float>& p2,
                                TmpPoint<float>& between12, TmpPoint<float>& between01)
{
    const float vx = p2.x - p0.x, vy = p2.y - p0.y;
    const float vv = vx * vx + vy * vy;
    // The ends coincide, so there is no chord to project on and the division below would be by
    // zero.
    if (vv == 0)
        return false;
    // t is where p1 projects onto the chord from p0 to p2, and m is p1's distance vector from it.
    // Each midpoint is pushed a quarter of m to the outside of the bend: for (0,0), (5,4), (10,0)
    // m is (0,4), and the points are (7.5,3) and (2.5,3) instead of lying at height 2. On a
    // straight path m is 0 and they are plain midpoints.
    const float t = ((p1.x - p0.x) * vx + (p1.y - p0.y) * vy) / vv;
    const float xx = p0.x + vx * t, xy = p0.y + vy * t;
    const float mx = p1.x - xx, my = p1.y - xy;
    between12 = TmpPoint<float>((p1.x + p2.x + mx / 2) / 2, (p1.y + p2.y + my / 2) / 2);
    between01 = TmpPoint<float>((p0.x + p1.x + mx / 2) / 2, (p0.y + p1.y + my / 2) / 2);
    return true;
}

float Pinsel::UIPen::stepSpacing(FormBasePen* pen)
{
    float s = block.spacing;
    if (s == 0.0f)
        s = pen->spacing();
    // Negative and NaN spacings end up here as well, so the stepping loops always get a positive
    // step.
    if (!(s > 0.5f))
        s = 0.5f;
    return s;
}

void Pinsel::UIPen::strokeMove(void* context, Pinsel* engine, TmpPoint<float> p, uint16_t pressure, bool eraserFlag,
                               FormBasePen* pen)
{
    // The fixed coordinate comes from the last stamp, which was itself held to the line, so it
    // passes unchanged from stamp to stamp.
    if (block.lineMode == 1)
        p.y = lastPoint.y;
    else if (block.lineMode == 2)
        p.x = lastPoint.x;
    engine->clearInfo();
    engine->showPixelInfo(p);
    engine->showPointInfo(p, 4);
    const float dist = uiPenDistance(p, lastPoint);
    const float s = stepSpacing(pen);
    const int now = QVGlobal::clock();
    const uint32_t interval = static_cast<uint32_t>(block.repeatInterval < 0 ? 0 : block.repeatInterval);
    // The subtraction is unsigned so that the elapsed time stays right when the clock wraps from
    // its largest to its smallest value. A timed stamp also needs the pointer to be within one
    // spacing of the last stamp.
    const bool timed = block.repeatAtRest && dist < s &&
                       static_cast<uint32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(lastStampTime)) > interval;
    // A timed stamp must take the single path even in spaced mode, because spacedStamping returns
    // without stamping below one spacing.
    if (block.spacedStamps && !timed)
        spacedStamping(context, engine, pen, p, pressure, s, dist, now, eraserFlag);
    else if (dist > 0 || timed)
        singleStamping(context, engine, pen, p, pressure, now, eraserFlag);
}

void Pinsel::UIPen::spacedStamping(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& p,
                                   uint16_t pressure, float s, float dist, int now, bool eraserFlag)
{
    const bool perStamp = (formInUse_ && formInUse_->extraQuery(engine)) || block.smudge || block.clone;
    Dirty dirty;
    TmpPoint<float> b, unused;
    // A curve needs the stamp place before lastPoint to know the direction of arrival. When
    // previousPoint equals p, curvePoints fails and the move falls through to the straight segment
    // below.
    if (block.smoothing && dist >= 2 * s && hasPrevious && curvePoints(previousPoint, lastPoint, p, b, unused)) {
        lastStampTime = now;
        TmpPoint<float> ways[4];
        int n = 0;
        TmpPoint<float> c, d;
        // The remaining half is still long, so it is split once more: c falls between lastPoint
        // and b, d between b and p.
        if (uiPenDistance(b, p) > 2 * s && curvePoints(lastPoint, b, p, d, c)) {
            ways[0] = c;
            ways[1] = b;
            ways[2] = d;
            ways[3] = p;
            n = 4;
        } else {
            ways[0] = b;
            ways[1] = p;
            n = 2;
        }
        const int p0 = lastPressure;
        const TmpPoint<float> from = lastPoint;
        TmpPoint<float> at = lastPoint;
        for (int k = 1; k <= n; ++k) {
            // Pressure is shared evenly over the pieces: from 10000 to 30000 in four pieces the
            // ends are 15000, 20000, 25000 and exactly 30000. p0 is an int so that falling
            // pressure gives a negative difference.
            const uint16_t pk = k == n ? pressure : static_cast<uint16_t>(p0 + k * (pressure - p0) / n);
            // segment reads lastPressure as its starting pressure, so it is updated after each
            // piece. It returns the last stamp's place, not the way point, so the unused distance
            // counts towards the next piece.
            at = segment(context, engine, pen, at, ways[k - 1], pk, s, dirty);
            lastPressure = pk;
        }
        previousPoint = from;
        lastPoint = at;
        lastPressure = pressure;
    } else if (dist < s) {
        // lastPoint stays put, so slow small moves add up until they reach a spacing.
        return;
    } else {
        lastStampTime = now;
        const TmpPoint<float> last = segment(context, engine, pen, lastPoint, p, pressure, s, dirty);
        previousPoint = lastPoint;
        lastPoint = last;
        hasPrevious = 1;
        lastPressure = pressure;
    }
    // Smudge and clone leave strokeMask alone. For other stamps one apply covers all pieces of the
    // move, and it has to come before the repaint.
    if (!perStamp)
        applyWithUndo(context, engine, dirty.pixels);
    if (dirty.area.isSet())
        engine->repaintAreaForward(context, engine, composeInUse_, dirty.area);
    eraser = eraserFlag ? 1 : 0;
}

void Pinsel::UIPen::singleStamping(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& p,
                                   uint16_t pressure, int now, bool eraserFlag)
{
    lastStampTime = now;
    Dirty dirty;
    if (block.smudge || block.clone) {
        // These modes work from the last stamp place towards p, so lastPoint becomes what segment
        // returns rather than the pointer itself.
        lastPoint = segment(context, engine, pen, lastPoint, p, pressure, stepSpacing(pen), dirty);
        lastPressure = pressure;
        if (dirty.area.isSet())
            engine->repaintAreaForward(context, engine, composeInUse_, dirty.area);
        eraser = eraserFlag ? 1 : 0;
        return;
    }
    FRect where;
    FBitmap* stampNode = nullptr;
    pen->stampBitmap(where, context, engine, TmpPoint<float>(0, 0), stampNode, stampPressure, pressure, stampCount);
    if (stampNode) {
        // The stamp was requested at (0, 0), so its offset is relative to the pointer. It is moved
        // to p only while accumulate reads it, and the offset is restored on both ways out so that
        // the shift cannot add up over stamps.
        const Point keep = stampNode->offset;
        stampNode->offset = Point(keep.x + static_cast<int>(p.x), keep.y + static_cast<int>(p.y));
        try {
            accumulate(stampNode, dirty);
        } catch (...) {
            stampNode->offset = keep;
            throw;
        }
        stampNode->offset = keep;
    }
    applyWithUndo(context, engine, dirty.pixels);
    lastPoint = p;
    lastPressure = pressure;
    if (dirty.area.isSet())
        engine->repaintAreaForward(context, engine, composeInUse_, dirty.area);
    eraser = eraserFlag ? 1 : 0;
    ++stampCount;
}

TmpPoint<float> Pinsel::UIPen::segment(void* context, Pinsel* engine, FormBasePen* pen, const TmpPoint<float>& a,
                                       const TmpPoint<float>& b, uint16_t p1, float s, Dirty& dirty)
{
    if (block.smudge)
        return smudgeSegment(context, engine, pen, a, b, p1, s, dirty);
    if (block.clone)
        return cloneSegment(context, engine, pen, a, b, p1, s, dirty);
    const uint16_t p0 = lastPressure;
    const float len = uiPenDistance(b, a);
    FRect where;
    Point off;
    uint16_t reported = 0;
    // The full-pressure stamp gives the size and offset for the whole segment's rectangle. For a
    // from x 10 to 30, offset -4 and width 9, r runs from 6 to 35, one column beyond the last
    // stamp's end at 34.
    pen->stampToBuffer(where, context, engine, TmpPoint<float>(0, 0), probe_, off, reported, 0xFFFF, 0);
    const int sw = probe_.width, sh = probe_.height;
    Rect r;
    r.set(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y), true);
    r.left += off.x;
    r.top += off.y;
    r.right += off.x + sw;
    r.bottom += off.y + sh;
    // The work stays on the stroke mask's tiles: a stamp far larger than the
    // layer would otherwise cost its whole area at every step.
    Rect held;
    // The extent is rounded up to whole 64-pixel tiles: a width of 100 gives columns 0 to 127.
    // Without a mask held stays empty.
    if (strokeMask && strokeMask->width > 0 && strokeMask->height > 0)
        held.set(0, 0, (strokeMask->width + 63) / 64 * 64 - 1, (strokeMask->height + 63) / 64 * 64 - 1, false);
    Rect area = r;
    const bool meets = area.intersect(held);
    work_ = MaskBuffer(meets ? area.right - area.left + 1 : 0, meets ? area.bottom - area.top + 1 : 0, 0);
    // Starts from the coverage gathered so far, because the finished work is written back over it.
    if (strokeMask && meets)
        strokeMask->readRect(Point(area.left, area.top), Point(0, 0), work_.width, work_.height, work_);
    TmpPoint<float> last = a;
    // The first step depends on the pressure at a, later ones on the pressure of the stamp just
    // made. With s 10, length 20 and pressure rising from 0 to full, stamps fall at about 5.05,
    // 11.31 and 19.14.
    float t = uiPenStep(s, p0);
    while (t <= len) {
        const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + static_cast<float>(p1 - p0) * t / len);
        const float next = uiPenStep(s, q);
        const TmpPoint<float> at(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len);
        pen->stampToBuffer(where, context, engine, at, stampWork_, off, reported, q, stampCount, &area);
        ++stampCount;
        stampPressure = reported;
        // A stamp reported with no pressure adds no coverage, but it still counts and still moves
        // last, so the spacing runs on.
        if (reported != 0) {
            // Rounding down rather than towards zero keeps stamps evenly placed across coordinate
            // 0. off is rewritten by each stampToBuffer call, so it must be read after it.
            const int dx = static_cast<int>(std::floor(at.x)) + off.x - area.left;
            const int dy = static_cast<int>(std::floor(at.y)) + off.y - area.top;
            const MaskBuffer src(stampWork_.width, stampWork_.height, 0xFFFF);
            work_.merge(0, 0, dx, dy, 0, 0, stampWork_.width, stampWork_.height, src, stampWork_);
        }
        last = at;
        // A step too small to move t any more ends the segment.
        if (t + next == t)
            break;
        t += next;
    }
    if (strokeMask && strokeMask->editable)
        writeStrokeMask(r, Point(area.left, area.top), work_);
    dirty.pixels.unite(r);
    dirty.area.unite(uiPenArea(r));
    return last;
}

void Pinsel::UIPen::writeStrokeMask(const Rect& r, const Point& at, const MaskBuffer& w)
{
    // inside only decides whether r meets the mask at all; the calls below get the full r. Callers
    // have already checked that strokeMask exists and is editable.
    Rect inside = r;
    Rect node;
    node.set(0, 0, strokeMask->width - 1, strokeMask->height - 1, false);
    if (!inside.intersect(node))
        return;
    strokeMask->touchRect(r);
    strokeMask->writeRect(Point(0, 0), at, w.width, w.height, w, false);
    strokeMask->invalidateRect(r, true);
}

void Pinsel::UIPen::accumulate(FBitmap* stampNode, Dirty& dirty)
{
    // stampPressure is the value stampBitmap reported to singleStamping just before this call.
    if (!strokeMask || stampPressure == 0 || !stampNode)
        return;
    const int sw = stampNode->width, sh = stampNode->height;
    if (sw <= 0 || sh <= 0)
        return;
    const Point at = stampNode->offset;
    stampWork_ = MaskBuffer(sw, sh, 0);
    stampNode->readRect(Point(0, 0), Point(0, 0), sw, sh, stampWork_);
    // The node's opacity is worked into the samples here, since the merge sees only the buffer.
    stampWork_.scale(stampNode->opacity);
    work_ = MaskBuffer(sw, sh, 0);
    strokeMask->readRect(at, Point(0, 0), sw, sh, work_);
    const MaskBuffer full(sw, sh, 0xFFFF);
    work_.merge(0, 0, 0, 0, 0, 0, sw, sh, full, stampWork_);
    Rect r;
    r.set(at.x, at.y, at.x + sw - 1, at.y + sh - 1, false);
    if (strokeMask->editable)
        writeStrokeMask(r, at, work_);
    dirty.pixels.unite(r);
    dirty.area.unite(uiPenArea(r));
}

void Pinsel::UIPen::applyWithUndo(void* context, Pinsel* engine, const Rect& dirty)
{
    // An empty rectangle would make the compose work on the whole node.
    Compose* compose = composeInUse_;
    if (!dirty.isSet() || !compose || !strokeMask)
        return;
    FBitmap* t = compose->target(engine);
    if (!t)
        return;
    Rect r = dirty;
    if (engine->target && !(t->offset == engine->target->offset))
        r -= t->offset;
    Rect tiles;
    // Tile numbers with both ends included: pixels 70 to 200 give tiles 1 to 3.
    tiles.set(r.left / 64, r.top / 64, r.right / 64, r.bottom / 64, false);
    FBitmap* dest = compose->destination(engine);
    auto* undo = dest ? dynamic_cast<FBitmap::UndoChg*>(dest->undoRecorder) : nullptr;
    Rect wide;
    const int columns = dest ? (dest->width + 63) / 64 : 0, rows = dest ? (dest->height + 63) / 64 : 0;
    auto inGrid = [&](int c, int w) { return c >= 0 && w >= 0 && c < columns && w < rows; };
    auto inTiles = [&](int c, int w) { return c >= tiles.left && c <= tiles.right && w >= tiles.top && w <= tiles.bottom; };
    // Run once before the apply and once after it, on the tiles the filter reaches beyond the
    // dirty ones: the first run puts the recorded pixels there for the filter to read, the second
    // puts the current ones back.
    auto swapExtra = [&]() {
        for (int w = wide.top; w <= wide.bottom; ++w)
            for (int c = wide.left; c <= wide.right; ++c)
                if (!inTiles(c, w) && inGrid(c, w))
                    undo->applyTile(c, w, false);
    };
    if (undo) {
        // Taking the dirty tiles back first is what allows the whole mask to be applied again
        // without adding to the result of the previous move.
        for (int w = tiles.top; w <= tiles.bottom; ++w)
            for (int c = tiles.left; c <= tiles.right; ++c)
                if (inGrid(c, w))
                    undo->revertTile(c, w, false);
        // The compose widens a pixel rectangle, so tile numbers are turned into pixels and back.
        // If tile 1, pixels 64 to 127, grows by 10 to 54 to 137, tiles 0 to 2 result and 0 and 2
        // are the extra ones.
        wide.set(tiles.left * 64, tiles.top * 64, tiles.right * 64 + 63, tiles.bottom * 64 + 63, false);
        compose->forwardToFilter(wide);
        wide.set(wide.left / 64, wide.top / 64, wide.right / 64, wide.bottom / 64, false);
        swapExtra();
    }
    try {
        compose->apply(context, engine, strokeMask.get(), &tiles);
    } catch (...) {
        // Without this a failed apply would leave the surrounding tiles with their recorded
        // pixels, losing earlier parts of the stroke there.
        if (undo)
            swapExtra();
        throw;
    }
    if (undo)
        swapExtra();
}

} // namespace QV
