/*
 * Scales bitmaps by the ratio between a target rectangle, set by dragging corners, and the
 * original bounds. dragHandle() changes only the target; scaleFactors() derives the signed size
 * and the offset of one source from it, and both transformBitmap() and refineRows() go through
 * that method so that they agree. Edges are inclusive, so a side measures its difference plus one.
 * The target is never put in order: left beyond right, or top beyond bottom, is what marks a
 * mirrored axis.
 */
#include "engine/tools/aids/AidResize.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/gestures/FeedbackRows.h"

namespace QV {

namespace {

float signOf(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

} // namespace

// The order of the corners fixes the handle numbers: dragHandle() and the markers in
// drawFeedback() count the same way, from the top left through the top right.
void Pinsel::AidResize::handlePoints(TmpPolygon<float>& out)
{
    out.add(TmpPoint<float>(target.left, target.top));
    out.add(TmpPoint<float>(target.right, target.top));
    out.add(TmpPoint<float>(target.right, target.bottom));
    out.add(TmpPoint<float>(target.left, target.bottom));
}

// mx and my point at the two target edges the handle moves, fx and fy hold the opposite corner,
// which stays. Nothing stops the moving corner from passing the fixed one.
bool Pinsel::AidResize::dragHandle(Pinsel* engine, int h, const TmpPoint<float>& delta)
{
    float* mx;
    float* my;
    float fx, fy;
    switch (h) {
    case 0: mx = &target.left, my = &target.top, fx = target.right, fy = target.bottom; break;
    case 1: mx = &target.right, my = &target.top, fx = target.left, fy = target.bottom; break;
    case 3: mx = &target.left, my = &target.bottom, fx = target.right, fy = target.top; break;
    default: mx = &target.right, my = &target.bottom, fx = target.left, fy = target.top; break;
    }
    float nx = *mx + delta.x, ny = *my + delta.y;
    engine->snapToGrid(nx, ny);
    // With Shift the proportions of the bounds are kept. For bounds of 100 by 50 at the origin and
    // handle 2 dragged to (199, 74), sx is 2 and sy 1.5, so nx becomes 0 + 100 * 1.5 = 150 and ny
    // stays. signOf() keeps the side of the fixed corner the pointer is on.
    if (engine->modifiers & ShiftHeld) {
        const float w0 = std::fabs(bounds.right - bounds.left) + 1.0f;
        const float h0 = std::fabs(bounds.bottom - bounds.top) + 1.0f;
        const float sx = (std::fabs(nx - fx) + 1.0f) / w0;
        const float sy = (std::fabs(ny - fy) + 1.0f) / h0;
        // The smaller scale wins.
        if (sx >= sy)
            nx = fx + w0 * sy * signOf(nx - fx);
        else
            ny = fy + h0 * sx * signOf(ny - fy);
        constrained = 1;
    } else {
        constrained = 0;
    }
    *mx = nx;
    *my = ny;
    engine->addInfo(new InfoSizeDst(
        TmpPoint<float>(std::fabs(target.right - target.left) + 1.0f, std::fabs(target.bottom - target.top) + 1.0f)));
    engine->addInfo(new InfoRate(TmpPoint<float>(
        (std::fabs(target.right - target.left) + 1.0f) / (std::fabs(bounds.right - bounds.left) + 1.0f),
        (std::fabs(target.bottom - target.top) + 1.0f) / (std::fabs(bounds.bottom - bounds.top) + 1.0f))));
    return true;
}

// On false the outputs may be unset or only partly set, so callers must not use them.
bool Pinsel::AidResize::scaleFactors(FBitmap* source, int& width, int& height, Point& at) const
{
    // The extra pixel takes the direction of the side. Bounds 0 to 99 with a target from 0 to 199
    // give (199 + 1) / 100 = 2; a target from 99 to 0 gives (-99 - 1) / 100 = -1, an exact mirror.
    const float dx = target.right >= target.left ? 1.0f : -1.0f;
    const float dy = target.bottom >= target.top ? 1.0f : -1.0f;
    const float sx = (target.right - target.left + dx) / (std::fabs(bounds.right - bounds.left) + 1.0f);
    const float sy = (target.bottom - target.top + dy) / (std::fabs(bounds.bottom - bounds.top) + 1.0f);
    const double w = std::trunc(static_cast<double>(source->width) * sx);
    const double h = std::trunc(static_cast<double>(source->height) * sy);
    // Nothing of no size or larger than a document may hold.
    if (!(std::fabs(w) >= 1.0 && std::fabs(w) <= kMaxSide && std::fabs(h) >= 1.0 && std::fabs(h) <= kMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    // Bounds and target are in absolute coordinates while a node's offset is relative to its
    // parent, so the parent's offset is added before scaling and taken off afterwards.
    const Point parent = parentOffset();
    const double x = std::trunc((static_cast<double>(source->offset.x + parent.x) - bounds.left) * sx + target.left);
    const double y = std::trunc((static_cast<double>(source->offset.y + parent.y) - bounds.top) * sy + target.top);
    // Keeps the casts to int below within range.
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return false;
    at = Point(static_cast<int>(x) - parent.x, static_cast<int>(y) - parent.y);
    // A mirrored source extends to the left of its mapped corner. In the mirror example a source
    // at 0, 100 wide, maps to 99, and 99 - 100 + 1 = 0 is its left edge.
    if (width < 0)
        at.x += width + 1;
    if (height < 0)
        at.y += height + 1;
    return true;
}

// The quick form only makes a node of the right size and place, whose rows refineRows() fills in;
// the full form resamples and then mirrors. The caller owns the result, and null means that the
// source has no usable size or position.
FBitmap* Pinsel::AidResize::transformBitmap(Pinsel* engine, FBitmap* source, bool quick)
{
    int w, h;
    Point at;
    if (!scaleFactors(source, w, h, at))
        return nullptr;
    std::unique_ptr<FBitmap> out;
    if (quick) {
        out.reset(emptyScaled(source, std::abs(w), std::abs(h), true));
    } else {
        out.reset(scaledCopy(source, std::abs(w), std::abs(h), true, method, engine));
        if (out && (w < 0 || h < 0))
            flip(out.get(), h < 0, w < 0, true);
    }
    if (out)
        out->setOffset(at);
    return out.release();
}

void Pinsel::AidResize::refineRows(Pinsel*, FBitmap* node, FBitmap* source, int first, int last)
{
    int w, h;
    Point at;
    if (!scaleFactors(source, w, h, at))
        return;
    // The signed sizes are passed on here, unlike in transformBitmap(), so the mirroring happens
    // while the rows are written.
    resizeRowsNearest(source, node, w, h, first, last, true);
}

void Pinsel::AidResize::drawFeedback(Pinsel* engine)
{
    // Cleared before the check, so an unset target leaves no old frame on the overlay.
    engine->clearOverlay(0);
    if (!target.isSet())
        return;
    FeedbackList shapes;
    Point shift;
    if (engine->display)
        engine->display->absoluteOffset(shift, false);
    auto whole = [](float v, int by) {
        const double t = std::trunc(static_cast<double>(v)) - by;
        return static_cast<float>(std::clamp(t, -1e9, 1e9));
    };
    const float l = whole(target.left, shift.x), r = whole(target.right, shift.x);
    const float t = whole(target.top, shift.y), b = whole(target.bottom, shift.y);
    const float nl = std::min(l, r), nr = std::max(l, r), nt = std::min(t, b), nb = std::max(t, b);
    shapes.items.reserve(5);
    // Stretches the frame over the last inclusive pixel: a right edge of 20 is drawn to 20.99999.
    shapes.items.add(new GStrokeRect(FRect(nl, nt, nr + 0.99999f, nb + 0.99999f), 0));
    // Handle 0 moves (left, top) wherever a flipped target puts it.
    const float xs[2] = {target.left > target.right ? nr : nl, target.left > target.right ? nl : nr};
    const float ys[2] = {target.top > target.bottom ? nb : nt, target.top > target.bottom ? nt : nb};
    const TmpPoint<float> at[4] = {{xs[0], ys[0]}, {xs[1], ys[0]}, {xs[1], ys[1]}, {xs[0], ys[1]}};
    for (int i = 0; i < 4; ++i)
        shapes.items.add(GStrokeRect::newMarker(at[i], 0, i));
    engine->addOverlay(shapes.items, 0);
}

} // namespace QV
