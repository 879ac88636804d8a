/*
 * Turns the drafter's active contours into polylines and then into a selection channel, a painted
 * area or brush strokes. Each apply() starts with flattenPaths() and gives up when no contour came
 * back. The selection and the fill rasterise the polylines into an 8-bit node, which goes to
 * AidSelectionSwap or to the paint compose; the pen strokes each polyline directly. Fill and pen
 * enter the float first and shift their geometry by the point enterFloat() hands back, and scope
 * objects undo that entry on every return.
 */
#include "engine/tools/aids/AidPathTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/Bezier.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/FormBase.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselStrokeScope.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

namespace {

constexpr float kFlattenTolerance = 1.0f;
constexpr int kFlattenDepth = 16;
// Points farther from the origin are left out of a fill's bounds.
constexpr float kFillFarPoint = 16777216.0f;

// A NaN or infinite coordinate fails these comparisons too, so it never reaches the bounds or the
// casts to integer made from them.
bool fillPointUsable(const TmpPoint<float>& p)
{
    return std::fabs(p.x) <= kFillFarPoint && std::fabs(p.y) <= kFillFarPoint;
}

// Leaves the float the engine entered, on every way out.
struct LeaveFloatScope {
    Pinsel* e;
    ~LeaveFloatScope() { e->leaveFloat(); }
};

} // namespace

// Without a drafter the output is simply left empty. Contours keep their order and number, short
// ones included, so a non-zero count does not prove that there are points to draw.
void flattenPaths(Pinsel* engine, TmpPolyPolygon<float>& out)
{
    out.clear();
    if (!engine->drafter)
        return;
    TmpPolyPolygon<float> contours;
    engine->drafter->collectActiveContours(contours);
    for (int i = 0; i < contours.count(); ++i) {
        const TmpPolygon<float>& c = contours[i];
        TmpPolygon<float> line;
        if (c.count() >= 4) {
            // Each segment's start and midpoints, then the last end point:
            // the end points are the path's own corners.
            FStroke::flattenPath(c, line, kFlattenTolerance, kFlattenDepth);
            // Index of the last whole cubic's end point: 7 control points give 6 / 3 * 3 = 6,
            // while 6 points give 5 / 3 * 3 = 3, leaving the incomplete tail out.
            line.add(c[(c.count() - 1) / 3 * 3]);
        }
        line.extra = c.extra;
        out.add(line);
    }
}

void Pinsel::AidPathTraceSelection::apply(Pinsel* engine)
{
    TmpPolyPolygon<float> lines;
    flattenPaths(engine, lines);
    FBitmapRoot* r = engine->root();
    if (lines.count() == 0 || !r)
        return;
    int w, h;
    rootSize(r, w, h);
    // The node spans the whole document, so the polylines need no shift before they are filled.
    std::unique_ptr<FBitmap> node(new FBitmap8Bit(w, h, 1));
    fillPolyPolygon(*node, lines, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
    // The replacing Aid owns the node from here; after it ran only this
    // Aid's own fields may be touched.
    engine->startAid(new AidSelectionSwap(context, slot, node.release()));
}

void Pinsel::AidPathTraceFill::apply(Pinsel* engine)
{
    TmpPolyPolygon<float> lines;
    flattenPaths(engine, lines);
    FBitmapRoot* r = engine->root();
    if (lines.count() == 0 || !r || !engine->target)
        return;
    // Until a usable point is found the bounds mean nothing. The first one seeds all four sides;
    // otherwise the initial zeros would drag the origin in, and a path from 50 to 80 would measure
    // 0 to 80.
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < lines.count(); ++i)
        for (int k = 0; k < lines[i].count(); ++k) {
            const TmpPoint<float>& p = lines[i][k];
            if (!fillPointUsable(p))
                continue;
            left = any ? std::min(left, p.x) : p.x;
            right = any ? std::max(right, p.x) : p.x;
            top = any ? std::min(top, p.y) : p.y;
            bottom = any ? std::max(bottom, p.y) : p.y;
            any = true;
        }
    if (!any)
        return;
    // Only the document's extent can be painted: the bounds are clipped
    // to it in the target's coordinates, in 64 bits.
    Point at;
    engine->target->absoluteOffset(at, false);
    int w, h;
    rootSize(r, w, h);
    // With the target at x = 30 in a document 100 wide, l is at least -30 and rr at most 69, which
    // are document columns 0 and 99. Both ends are inclusive, hence the + 1 in the node's size.
    const int64_t l = std::max<int64_t>(static_cast<int64_t>(std::floor(left)), -static_cast<int64_t>(at.x));
    const int64_t t = std::max<int64_t>(static_cast<int64_t>(std::floor(top)), -static_cast<int64_t>(at.y));
    const int64_t rr = std::min<int64_t>(static_cast<int64_t>(std::floor(right)), static_cast<int64_t>(w) - 1 - at.x);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(std::floor(bottom)), static_cast<int64_t>(h) - 1 - at.y);
    // The path lies wholly outside the document, and a node of no or negative size must not be
    // made.
    if (rr < l || b < t)
        return;
    // Moves the corner (l, t) to the node's pixel (0, 0); setOffset() below puts the same distance
    // back.
    lines.translate(TmpPoint<float>(static_cast<float>(-l), static_cast<float>(-t)));
    TmpPoint<float> point(0, 0);
    engine->enterFloat(&point, true);
    LeaveFloatScope leave{engine};
    std::unique_ptr<FBitmap> node(new FBitmap8Bit(static_cast<int>(rr - l + 1), static_cast<int>(b - t + 1), 1));
    fillPolyPolygon(*node, lines, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
    node->setOffset(Point(static_cast<int>(l) + static_cast<int>(std::trunc(point.x)),
                          static_cast<int>(t) + static_cast<int>(std::trunc(point.y))));
    engine->applyCompose(context, engine->paintCompose, node.get());
}

void Pinsel::AidPathTracePen::apply(Pinsel* engine)
{
    TmpPolyPolygon<float> lines;
    flattenPaths(engine, lines);
    Compose* compose = engine->paintCompose;
    if (lines.count() == 0 || !pen || !compose)
        return;
    TmpPoint<float> point(0, 0);
    engine->enterFloat(&point, true);
    LeaveFloatScope leave{engine};
    lines.translate(point);
    PinselStrokeScope stroke(*engine, pen, compose);
    // A refused begin returns before Ending exists, so endApply() is not called for it; the stroke
    // scope and the float are still unwound.
    if (!compose->beginApply(context, engine))
        return;
    struct Ending {
        Pinsel* e;
        void* c;
        Compose* compose;
        FormBasePen* pen;
        bool penBegun = false;
        int depth;
        // Unwinds in the reverse order of the set-up: progress levels, pen, compose. The depth was
        // noted before open(), so the loop closes the level opened below and any left open inside
        // it, also when an exception passes through.
        ~Ending()
        {
            while (e->progressDepth > depth)
                e->close();
            if (penBegun)
                pen->endApply(c, e);
            compose->endApply(c, e);
        }
    } ending{engine, context, compose, pen, false, engine->progressDepth};
    ending.penBegun = pen->beginApply(context, engine);
    engine->open(lines.count(), nullptr);
    for (int i = 0; i < lines.count(); ++i) {
        engine->advance(1);
        FRect bounds;
        strokePolyline(bounds, context, engine, lines[i], compose, pen);
    }
}

} // namespace QV
