// The three-point arc, its feedback and the painting of a chain.
#include <cmath>
#include <memory>
#include <utility>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/raster/StrokeOutline.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"
#include "engine/tools/StrokePolyline.h"
#include "engine/tools/gestures/UIFan2.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

namespace {

constexpr double kFan2TwoPi = 2 * 3.14159265358979323846;

float fan2Distance(const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The perpendicular bisector of u-v: its middle and direction.
void fan2Bisector(const TmpPoint<float>& u, const TmpPoint<float>& v, TmpPoint<float>& at, float& dx, float& dy)
{
    at = TmpPoint<float>((u.x + v.x) / 2, (u.y + v.y) / 2);
    // The chord turned by a right angle. It isn't normalised, as only its direction counts for the
    // intersection.
    dx = v.y - u.y;
    dy = -(v.x - u.x);
}

// Stamp intervals along one arc or chord, beyond any canvas's extent.
constexpr float kFan2MostStamps = 16777216.0f;

// Computed in double and narrowed at the end, so large radii lose less precision.
TmpPoint<float> fan2OnCircle(const TmpPoint<float>& c, double r, double a)
{
    return TmpPoint<float>(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)));
}

} // namespace

// Moves the bulge parallel to the chord onto the chord's perpendicular bisector, which gives the
// apex, then finds the circle through start, apex and end. For (0,0), (10,0) and bulge (7,5) the
// apex is (5,5), the centre (5,0) and the radius 5. Where no usable circle exists, the straight
// chord takes over and arcValid is 0; radius then holds the chord's length.
void Pinsel::UIFan2::computeArc()
{
    const TmpPoint<float> A = start, B = end, P = bulge;
    bulgeScale = 1.0f;
    chordMiddle = TmpPoint<float>((A.x + B.x) / 2, (A.y + B.y) / 2);
    const TmpPoint<float> M = chordMiddle;
    auto straight = [&] {
        radius = fan2Distance(A, B);
        arcLength = radius;
        // Adding half a spacing before the cut to int rounds to the nearest count: with spacing
        // 10, a length of 24 gives 2 and 25 gives 3.
        const float n = (radius + spacing / 2) / spacing;
        // A chord longer than any canvas (an end held at the edge of the
        // int range): no stamp count, as for the arc below.
        stampCount = n >= 0 && n < kFan2MostStamps ? static_cast<int>(n) : 0;
        startAngle = endAngle = 0;
        reversed = 0;
        arcValid = 0;
    };
    TmpPoint<float> X;
    // One line runs through the bulge along the chord, the other through the chord's middle at
    // right angles to it.
    if (!intersectLines(B.x - A.x, B.y - A.y, P, B.y - A.y, -(B.x - A.x), M, &X, nullptr, nullptr)) {
        straight();
        return;
    }
    apex = TmpPoint<float>(M.x + (X.x - M.x) * bulgeScale, M.y + (X.y - M.y) * bulgeScale);
    TmpPoint<float> m1, m2;
    float d1x, d1y, d2x, d2y;
    // Each point on a chord's bisector is equally far from its ends, so the two bisectors cross at
    // the centre. With the apex on the chord they are parallel and there is no centre.
    fan2Bisector(A, apex, m1, d1x, d1y);
    fan2Bisector(apex, B, m2, d2x, d2y);
    TmpPoint<float> C;
    if (!intersectLines(d1x, d1y, m1, d2x, d2y, m2, &C, nullptr, nullptr) || !std::isfinite(C.x) ||
        !std::isfinite(C.y)) {
        straight();
        return;
    }
    centre = C;
    const double a1 = std::atan2(static_cast<double>(A.y) - C.y, static_cast<double>(A.x) - C.x);
    const double a2 = std::atan2(static_cast<double>(B.y) - C.y, static_cast<double>(B.x) - C.x);
    // Lifts the end angle by a full turn where needed, so that the sweep from start to end runs
    // upward.
    const double a4 = a1 > a2 ? a2 + kFan2TwoPi : a2;
    double a3 = std::atan2(static_cast<double>(apex.y) - C.y, static_cast<double>(apex.x) - C.x);
    if (a3 < a1)
        a3 += kFan2TwoPi;
    // The apex decides which of the two arcs is meant. In the example a1 is pi, a4 is 2 pi and the
    // apex lies at 2.5 pi, outside the sweep. The arc is therefore walked from end to start, 0 to
    // pi, and reversed records that startAngle belongs to end.
    if (a3 < a1 || a3 > a4) {
        startAngle = a2;
        endAngle = a1 < a2 ? a1 + kFan2TwoPi : a1;
        reversed = 1;
    } else {
        startAngle = a1;
        endAngle = a4;
        reversed = 0;
    }
    radius = fan2Distance(C, A);
    arcLength = static_cast<float>((endAngle - startAngle) * radius);
    const float n = (arcLength + spacing / 2) / spacing;
    // A huge circle through nearly collinear points: no stamp count.
    if (!(n >= 0 && n < kFan2MostStamps)) {
        straight();
        return;
    }
    stampCount = static_cast<int>(n);
    arcValid = 1;
}

// Builds shapes from the results of the last computeArc, which must match the current points. The
// handle runs from the chord's middle to the apex.
void Pinsel::UIFan2::arcFeedback(Array<GStroke*>& list, bool withHandle)
{
    if (!arcValid) {
        std::unique_ptr<GStroke> line(new GStrokeLine(start, end));
        // Ownership passes to the list only after add has succeeded; the same pattern is used for
        // each shape below.
        list.add(line.get());
        line.release();
        return;
    }
    // One point per pixel of arc, at most as many as a stroke allows.
    const float len = arcLength < 65536.0f ? arcLength : 65536.0f;
    const int n = static_cast<int>(len) + 1;
    TmpPolygon<float> poly(0, 16);
    poly.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The n points span n - 1 steps, so both ends are hit exactly. An arc shorter than a pixel
        // gives n = 1, and the test avoids dividing by zero.
        const double a = n > 1 ? startAngle + (endAngle - startAngle) * i / (n - 1) : startAngle;
        poly.add(fan2OnCircle(centre, radius, a));
    }
    TmpPolyPolygon<float> contours;
    contours.add(poly);
    std::unique_ptr<GStroke> arc(new GStrokePolyPolygon(contours, 0));
    list.add(arc.get());
    arc.release();
    if (withHandle) {
        std::unique_ptr<GStroke> handle(new GStrokeLine(chordMiddle, apex));
        list.add(handle.get());
        handle.release();
    }
}

// stampCount counts intervals, so 16 gives 17 points, 0 to 16. A count of 0 gives a single point,
// or none with skipShared.
void Pinsel::UIFan2::arcPoints(TmpPolygon<float>& out, bool skipShared)
{
    int first = 0, last = stampCount;
    if (skipShared) {
        // The point shared with the previous arc is this arc's start. A reversed arc is walked
        // from its end, so there the shared point comes last.
        if (reversed)
            --last;
        else
            ++first;
    }
    for (int j = first; j <= last; ++j) {
        const double t = stampCount > 0 ? static_cast<double>(j) / stampCount : 0.0;
        if (arcValid)
            out.add(fan2OnCircle(centre, radius, startAngle + (endAngle - startAngle) * t));
        else
            out.add(TmpPoint<float>(start.x + (end.x - start.x) * static_cast<float>(t),
                                    start.y + (end.y - start.y) * static_cast<float>(t)));
    }
}

// Collects the points of the recorded arcs into one list, builds one mask from it and applies that
// once, so crossings and joints within a chain aren't composed twice. It overwrites start, end and
// bulge, leaving them at the last arc.
void Pinsel::UIFan2::paintArcs(void* context, Pinsel* engine)
{
    auto* pen = dynamic_cast<FormBasePen*>(engine->strokeForm);
    FormBase* form = engine->strokeForm;
    Compose* compose = engine->strokeCompose;
    if (!pen)
        return;
    FRect where;
    FBitmap* stamp = nullptr;
    uint16_t used = 0;
    pen->stampBitmap(where, context, engine, TmpPoint<float>(0, 0), stamp, used, 0xFFFF, 0);
    if (!stamp)
        return;
    float r = 0;
    // A pen with a radius of up to 1 is drawn as a thin line; others have their stamp set at each
    // point.
    const bool thin = pen->getRadius(r) && r <= 1.0f;
    TmpPolygon<float> points(0, 64);
    engine->open(arcs.count(), nullptr);
    try {
        for (int i = 0; i < arcs.count(); ++i) {
            engine->advance(1);
            firstArc = i == 0 ? 1 : 0;
            start = arcs[i].a;
            end = arcs[i].b;
            bulge = arcs[i].p;
            computeArc();
            // Swapping the angles makes the points run from start to end, so consecutive arcs
            // follow on in order. Clearing reversed makes arcPoints drop the first point, now the
            // shared one.
            if (thin && reversed) {
                std::swap(startAngle, endAngle);
                reversed = 0;
            }
            TmpPolygon<float> one(0, 64);
            arcPoints(one, chain && i > 0);
            for (int k = 0; k < one.count(); ++k)
                if (strokes::usablePoint(one[k]))
                    points.add(one[k]);
        }
    } catch (...) {
        engine->close();
        throw;
    }
    engine->close();
    if (points.count() == 0)
        return;
    std::unique_ptr<FBitmap16Bit> mask;
    if (thin) {
        mask.reset(strokes::newThinLineMask(engine, points, r));
    } else {
        mask.reset(strokes::newStampMask(engine, points.bounds(), *stamp));
        if (mask) {
            const Point origin = mask->offset;
            for (int k = 0; k < points.count(); ++k)
                stampAt(context, engine, points[k], pen, mask.get(), origin);
        }
    }
    if (!mask || !compose)
        return;
    // From here strokeFinished must follow, both on the normal way out and after an Err.
    engine->strokeStarted(context, engine, compose);
    bool formBegun = false, composeBegun = false;
    try {
        formBegun = form->beginApply(context, engine);
        if (formBegun) {
            composeBegun = compose->beginApply(context, engine);
            if (composeBegun) {
                compose->apply(context, engine, mask.get(), nullptr);
                // Cleared before the call, so if endApply itself throws, the handler below doesn't
                // end the form a second time. composeBegun works the same way.
                formBegun = false;
                form->endApply(context, engine);
                composeBegun = false;
                compose->endApply(context, engine);
            } else {
                formBegun = false;
                form->endApply(context, engine);
            }
        }
    } catch (const Err&) {
        // A second failure while closing is dropped, so the caller gets the first one.
        try {
            if (formBegun)
                form->endApply(context, engine);
            if (composeBegun)
                compose->endApply(context, engine);
            engine->strokeFinished(context, engine, compose);
        } catch (const Err&) {
        }
        throw;
    }
    engine->strokeFinished(context, engine, compose);
}

} // namespace QV
