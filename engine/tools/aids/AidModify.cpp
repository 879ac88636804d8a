/*
 * Runs an interactive transform from its start to its commit or abandonment. The start gathers the
 * active floats, floating the selection first if none is active, and unites their content
 * rectangles into the frame. A press settles whether a handle, the inside or the outside is meant;
 * a handle drag remakes the shape from its saved start, and letting go arms the delayed preview. A
 * press inside commits on release, a press outside just finishes. The end puts back previewed
 * contents and undoes a float step still held, so a transform lasts by having been handed to the
 * engine's undo first.
 */
#include "engine/tools/aids/AidModify.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/GStroke.h"
#include "engine/tiles/Env.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/gestures/FeedbackRows.h"

namespace QV {

Pinsel::AidModify::~AidModify()
{
    // Only what the Aid owns: the tree may be gone already.
    for (auto& k : kept_)
        delete k.second;
    delete floatUndo;
}

bool Pinsel::AidModify::acceptsEngine(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    return r && r->activeNodes.count() > 0;
}

FBitmap* Pinsel::AidModify::keptContent(FBitmap* node) const
{
    for (const auto& k : kept_)
        if (k.first == node)
            return k.second;
    return nullptr;
}

void Pinsel::AidModify::begin(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    if (!r) {
        finished = 1;
        return;
    }
    // The undo step of floating stays with the Aid, so leaving without a commit can turn the
    // floats back into a selection.
    if (r->activeNodes.count() == 0)
        floatUndo = floatSelectionForMove(engine);
    if (r->activeNodes.count() == 0) {
        engine->reportEmptySelection();
        finished = 1;
        return;
    }
    FRect b;
    for (int i = 0; i < r->activeNodes.count(); ++i) {
        FBitmap* f = r->activeNodes[i];
        if (!f || !f->visible)
            continue;
        Rect c;
        f->getContentRect(c, 0);
        if (!c.isSet())
            continue;
        Point at;
        f->absoluteOffset(at, false);
        // The content corners may come in either order, so they are sorted before the shift to
        // absolute coordinates: left 9 and right 2 at offset 10 give 12 to 19.
        const FRect fc(static_cast<float>(std::min(c.left, c.right) + at.x),
                       static_cast<float>(std::min(c.top, c.bottom) + at.y),
                       static_cast<float>(std::max(c.left, c.right) + at.x),
                       static_cast<float>(std::max(c.top, c.bottom) + at.y));
        if (!b.isSet())
            b = fc;
        else
            b.unite(fc);
    }
    // Active floats that are hidden or have no content give no frame, and so nothing to transform.
    if (!b.isSet()) {
        finished = 1;
        return;
    }
    bounds = b;
    apply(engine);
    drawFeedback(engine);
    engine->clearInfo();
    // The edges are inclusive, hence the added one: 12 to 19 is shown as 8.
    engine->addInfo(new InfoSizeSrc(
        TmpPoint<float>(std::fabs(bounds.right - bounds.left) + 1.0f, std::fabs(bounds.bottom - bounds.top) + 1.0f)));
}

void Pinsel::AidModify::putKeptBack()
{
    while (!kept_.empty()) {
        auto k = kept_.back();
        kept_.pop_back();
        // After the swap this pointer holds the previewed pixels and frees them on leaving the
        // loop body.
        std::unique_ptr<FBitmap> content(k.second);
        if (k.first->isCompatible(content.get()))
            k.first->swapContent(content.get(), true);
    }
}

void Pinsel::AidModify::end(Pinsel* engine)
{
    // The contents go back while the floats still stand in the tree, since undoing the held float
    // step may take them out.
    putKeptBack();
    undoHeld(floatUndo);
    releaseIfBusy(engine);
    engine->clearOverlay(0);
    engine->clearOverlay(1);
}

Point Pinsel::AidModify::parentOffset() const
{
    Point at;
    if (currentFloat && currentFloat->parent)
        currentFloat->parent->absoluteOffset(at, false);
    return at;
}

bool Pinsel::AidModify::containsPoint(const TmpPoint<float>& p)
{
    TmpPolygon<float> outline;
    outlinePoints(outline);
    const int n = outline.count();
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const TmpPoint<float>& a = outline[i];
        const TmpPoint<float>& b = outline[(i + 1) % n];
        // A level edge would divide by zero below.
        if (a.y == b.y)
            continue;
        // One end of the edge counts and the other does not, so a vertex shared by two edges is
        // not counted twice. In a square from 0 to 10, the point (5, 5) has the edge at x 0 on its
        // left and the one at x 10 not: one crossing, inside.
        if (!((a.y <= p.y && b.y > p.y) || (b.y <= p.y && a.y > p.y)))
            continue;
        const float x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
        if (x < p.x)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

void Pinsel::AidModify::drawFeedback(Pinsel* engine)
{
    engine->clearOverlay(0);
    FeedbackList shapes;
    Point shift;
    if (engine->display)
        engine->display->absoluteOffset(shift, false);
    // Outline and handles are in absolute coordinates; the overlay is drawn relative to the
    // displayed bitmap.
    const TmpPoint<float> back(static_cast<float>(-shift.x), static_cast<float>(-shift.y));
    TmpPolygon<float> outline;
    outlinePoints(outline);
    if (outline.count() > 0) {
        outline.translate(back);
        shapes.items.reserve(1);
        shapes.items.add(new GStrokePolygon(outline, 0));
    }
    TmpPolygon<float> handles;
    handlePoints(handles);
    for (int i = 0; i < handles.count(); ++i) {
        shapes.items.reserve(1);
        shapes.items.add(GStrokeRect::newMarker(TmpPoint<float>(handles[i].x + back.x, handles[i].y + back.y), 0, i));
    }
    engine->addOverlay(shapes.items, 0);
}

// Gives the handle's index, -1 for inside the outline or -2 for outside; mouseUp chooses between
// commit and abandon by these values. With 4 handles, hot spot 5 over the inside gives -1.
int Pinsel::AidModify::hitFor(const TmpPoint<float>& p, int hotSpot)
{
    // A hot spot that is none of the handles listed now counts as none.
    if (hotSpot >= 0) {
        TmpPolygon<float> handles;
        handlePoints(handles);
        if (hotSpot < handles.count())
            return hotSpot;
    }
    return containsPoint(p) ? -1 : -2;
}

void Pinsel::AidModify::mouseDown(void* ctx, Pinsel* engine, const TmpPoint<float>& p, uint16_t, bool, int hotSpot)
{
    lastMouse = p;
    constrained = 0;
    if (!bounds.isSet() || !engine->display || finished)
        return;
    handle = hitFor(p, hotSpot);
    if (handle >= 0)
        lastPoint = p;
    busy = 1;
    engine->captureMouse(ctx, engine);
    // A new press cancels a waiting or half-refined preview. The kept contents stay, so the next
    // preview still starts from untouched pixels.
    previewPending = 0;
    refining = 0;
    dragStart = p;
    saveShape();
}

void Pinsel::AidModify::mouseMove(void*, Pinsel* engine, const TmpPoint<float>& p, uint16_t, bool, int hotSpot)
{
    lastMouse = p;
    if (busy && handle >= 0) {
        if (p.x != lastPoint.x || p.y != lastPoint.y) {
            // Each move starts again from the saved shape with the whole distance since the press,
            // so rounding does not build up.
            restoreShape();
            dragHandle(engine, handle, TmpPoint<float>(p.x - dragStart.x, p.y - dragStart.y));
            drawFeedback(engine);
            lastPoint = p;
        }
        engine->setCursorKind(6, CursorAid);
        return;
    }
    // Once pressed, the cursor keeps to what the press hit, wherever the pointer goes.
    const int hit = busy ? handle : hitFor(p, hotSpot);
    engine->setCursorKind(hit >= 0 ? 6 : hit == -1 ? 2 : 3, CursorAid);
}

void Pinsel::AidModify::mouseUp(void* ctx, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!busy)
        return;
    // A local guard, so its destructor also runs when the commit throws.
    DragRelease release{this, engine, ctx};
    if (handle == -1) {
        transformFloats(ctx, engine, false);
        finished = 1;
    } else if (handle == -2) {
        finished = 1;
    } else {
        releaseTime = engine->clock();
        previewPending = 1;
    }
}

void Pinsel::AidModify::replayMove(Pinsel* engine)
{
    // The pointer has not moved: the shape is made again from the drag
    // start with the modifiers as they are now.
    if (!busy || handle < 0)
        return;
    restoreShape();
    dragHandle(engine, handle, TmpPoint<float>(lastMouse.x - dragStart.x, lastMouse.y - dragStart.y));
    drawFeedback(engine);
    lastPoint = lastMouse;
}

void Pinsel::AidModify::keyDown(void*, Pinsel* engine, int key, int)
{
    // Key repeats with constrained already set cause no further replay.
    if (key == KeyShift && !constrained)
        replayMove(engine);
}

void Pinsel::AidModify::keyUp(void*, Pinsel* engine, int key, int)
{
    if (key == KeyShift && constrained)
        replayMove(engine);
}

} // namespace QV
