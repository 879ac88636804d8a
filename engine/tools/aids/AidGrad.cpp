/*
 * Lets the user draw the line of each gradient not yet placed, then composes the painted stroke
 * with them. The stroke waits as a preview in the work bitmap of the painted node. A drag keeps
 * its two ends in view coordinates, and the release writes them into the open gradient and marks
 * it placed. A compose can hold a gradient as source and another as secondCoverage, so one stroke
 * may need two drags; when none is open any more, the preview is applied and the Aid is finished.
 * These placed flags carry the progress, which is why begin clears them.
 */
#include "engine/tools/aids/AidGrad.h"

#include <cmath>
#include <exception>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/gradient/GradientFeedback.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/gestures/UIDrag.h"

namespace QV {

namespace {

// The type is checked before the cast, so null and nodes of other types both give null.
FBitmapGrad* gradientOf(FBitmap* n) { return n && n->type() == FBitmap::TypeGrad ? static_cast<FBitmapGrad*>(n) : nullptr; }

// Cuts toward zero, -3.7 to -3, and limits the result to a thousand million either way, because
// converting a value outside the range of int is undefined.
int gradTrunc(float v)
{
    const double t = std::trunc(static_cast<double>(v));
    return t > 1e9 ? 1000000000 : t < -1e9 ? -1000000000 : static_cast<int>(t);
}

} // namespace

// The compose argument is not used: the Aid looks its compose up again whenever it needs it.
Pinsel::Aid* makeGradAid(void* context, Pinsel::ComposeBitmap*, bool shared) { return new Pinsel::AidGrad(context, shared); }

FBitmap* Pinsel::AidGrad::gradientTarget(Pinsel* engine)
{
    FBitmap* t = engine->target;
    if (!t)
        return nullptr;
    // The first visible child that is root-listed is painted instead of the target itself.
    for (int i = 0; i < t->children().count(); ++i) {
        FBitmap* c = t->children()[i];
        if (c->visible && c->isRootListed())
            return c;
    }
    return t;
}

Pinsel::ComposeBitmap* Pinsel::AidGrad::gradientCompose(Pinsel* engine) const
{
    // The shared compose belongs to the engine; otherwise it is the current tool's, and null when
    // the tool is missing or has a compose of another kind.
    if (sharedCompose)
        return engine->paintCompose;
    return engine->tool ? dynamic_cast<ComposeBitmap*>(engine->tool->compose) : nullptr;
}

// Returns the gradient the next drag will place, or null when there is no visible preview, no
// compose or nothing left to place. The source comes before secondCoverage, so its line is drawn
// first.
FBitmapGrad* Pinsel::AidGrad::openGradient(Pinsel* engine) const
{
    FBitmap* t = gradientTarget(engine);
    if (!t || !t->workBitmap || !t->workBitmap->visible)
        return nullptr;
    ComposeBitmap* c = gradientCompose(engine);
    if (!c)
        return nullptr;
    if (FBitmapGrad* g = gradientOf(c->source); g && !g->placed)
        return g;
    if (FBitmapGrad* g = gradientOf(c->secondCoverage); g && !g->placed)
        return g;
    return nullptr;
}

bool Pinsel::AidGrad::openIsTransparency(Pinsel* engine) const
{
    ComposeBitmap* c = gradientCompose(engine);
    FBitmapGrad* g = openGradient(engine);
    // A gradient that is open but is not the source can only be secondCoverage.
    return c && g && static_cast<FBitmap*>(g) != c->source;
}

void Pinsel::AidGrad::begin(Pinsel* engine)
{
    toolChanges = engine->toolChanges;
    // Lines of an earlier stroke do not carry over: each stroke is placed
    // by its own drags.
    if (ComposeBitmap* c = gradientCompose(engine)) {
        if (FBitmapGrad* g = gradientOf(c->source))
            g->placed = 0;
        if (FBitmapGrad* g = gradientOf(c->secondCoverage))
            g->placed = 0;
    }
}

void Pinsel::AidGrad::dropPreview(Pinsel* engine)
{
    if (FBitmap* t = gradientTarget(engine))
        if (t->workBitmap)
            t->clearWorkBitmap();
    // After a change of target the preview is on the layer painted before.
    if (FBitmapRoot* r = engine->root())
        r->dropWorkBitmaps();
}

void Pinsel::AidGrad::end(Pinsel* engine)
{
    releaseIfBusy(engine);
    engine->clearOverlay(0);
    dropPreview(engine);
}

void Pinsel::AidGrad::mouseDown(void* ctx, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    TmpPoint<float> p = engine->snapped(point);
    // Without an open gradient busy stays 0, so the matching release does nothing either.
    if (!openGradient(engine))
        return;
    start = endPoint = Point(gradTrunc(p.x), gradTrunc(p.y));
    const TmpPoint<float> s(static_cast<float>(start.x), static_cast<float>(start.y));
    engine->clearInfo();
    engine->showPixelInfo(s);
    engine->showPointInfo(s, PinselInfo::KindPoint1);
    engine->showPointInfo(s, PinselInfo::KindPoint2);
    engine->addInfo(new InfoDist(TmpPoint<float>(0, 0)));
    engine->captureMouse(ctx, engine);
    busy = 1;
    // With Ctrl held the line begins at the anchor of the tool's drag gesture rather than at the
    // pressed point.
    if (engine->modifiers & CtrlHeld) {
        UIDrag* drag = engine->tool ? dynamic_cast<UIDrag*>(engine->tool->gesture()) : nullptr;
        // The gesture's anchor is its target's point; the drag's are the view's.
        const TmpPoint<float> shift = engine->targetInDisplay();
        if (drag && drag->started)
            start = endPoint = Point(gradTrunc(drag->anchor.x + shift.x), gradTrunc(drag->anchor.y + shift.y));
    }
    constrained = 0;
    // A key event before the first move replays from here, not from an older position.
    lastMouse = TmpPoint<float>(static_cast<float>(start.x), static_cast<float>(start.y));
}

void Pinsel::AidGrad::mouseMove(void*, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    FBitmapGrad* open = openGradient(engine);
    if (!open)
        return;
    // Kept as it came, before snapping and the Shift rule, so that a key event can replay it and
    // have both worked out afresh.
    lastMouse = point;
    TmpPoint<float> p = engine->snapped(point);
    if (engine->modifiers & ShiftHeld) {
        int dx = gradTrunc(p.x - static_cast<float>(start.x)), dy = gradTrunc(p.y - static_cast<float>(start.y));
        const int ax = std::abs(dx), ay = std::abs(dy);
        // Limits the line to horizontal, vertical or diagonal. A drag of (10, 3) becomes (10, 0),
        // since 3 is less than half of 10; a drag of (10, -7) becomes (7, -7), the shorter side
        // giving the length and each side keeping its sign.
        if (ax < ay / 2)
            dx = 0;
        else if (ay < ax / 2)
            dy = 0;
        else if (ax > ay)
            dx = dx < 0 ? -ay : ay;
        else
            dy = dy < 0 ? -ax : ax;
        p = TmpPoint<float>(static_cast<float>(start.x + dx), static_cast<float>(start.y + dy));
        constrained = 1;
    } else {
        constrained = 0;
    }
    // While no button is down endPoint holds the last hover position, so a repeated point does not
    // redraw the label.
    if (p.x == static_cast<float>(endPoint.x) && p.y == static_cast<float>(endPoint.y))
        return;
    const Point at(gradTrunc(p.x), gradTrunc(p.y));
    const TmpPoint<float> s(static_cast<float>(start.x), static_cast<float>(start.y));
    if (busy) {
        engine->showPixelInfo(p);
        engine->showPointInfo(p, PinselInfo::KindPoint2);
        engine->addInfo(new InfoDist(TmpPoint<float>(p.x - s.x, p.y - s.y)));
        engine->clearOverlay(0);
        FeedbackList guides;
        addFeedback(*open, guides.items, s, p);
        // The guides go in after the clear and before the label, which is added to the same
        // overlay further down.
        engine->addOverlay(guides.items, 0);
    } else {
        engine->clearOverlay(0);
        engine->updatePointerInfo(p);
    }
    endPoint = at;
    FeedbackList label;
    label.items.reserve(1);
    // The T in front tells the user that this line is for the secondCoverage gradient, not for the
    // source.
    auto* text = new GStrokeString(openIsTransparency(engine) ? "Tｸﾞﾗﾃﾞｰｼｮﾝ" : "ｸﾞﾗﾃﾞｰｼｮﾝ", TmpPoint<float>(32, 32));
    text->setAnchor(p, -1);
    label.items.add(text);
    engine->addOverlay(label.items, 0);
}

void Pinsel::AidGrad::keyDown(void* ctx, Pinsel* engine, int, int)
{
    // Pressing Shift changes the line without a pointer move, so the last one is replayed. Once
    // the line is constrained, repeated key events are ignored.
    if (!constrained)
        mouseMove(ctx, engine, lastMouse, 0xFFFF, false, -1);
}

void Pinsel::AidGrad::keyUp(void* ctx, Pinsel* engine, int, int)
{
    // The counterpart for letting Shift go: only a constrained line needs to be worked out again.
    if (constrained)
        mouseMove(ctx, engine, lastMouse, 0xFFFF, false, -1);
}

void Pinsel::AidGrad::mouseUp(void* ctx, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!busy)
        return;
    busy = 0;
    FBitmapGrad* open = openGradient(engine);
    if (!open) {
        // The gradient went during the drag: the pointer is let go all the same.
        engine->releaseMouse(ctx, engine);
        engine->clearInfo();
        return;
    }
    engine->clearOverlay(0);
    engine->releaseMouse(ctx, engine);
    // A line shorter than 2 pixels on both axes counts as a click: the gradient stays open and
    // waits for another drag.
    if (std::abs(start.x - endPoint.x) >= 2 || std::abs(start.y - endPoint.y) >= 2) {
        // The line was drawn in the view; the gradient is placed in the
        // painted node's own coordinates (a layer moved, a float over it).
        FBitmap* t = gradientTarget(engine);
        const TmpPoint<float> shift = engine->nodeInDisplay(t);
        const Point by(static_cast<int>(shift.x), static_cast<int>(shift.y));
        // With the node at 20 in the view, a line starting at 120 begins at 100 in the node.
        const Point s = start - by, e = endPoint - by;
        open->setGeometry(TmpPoint<float>(static_cast<float>(s.x), static_cast<float>(s.y)),
                          TmpPoint<float>(static_cast<float>(e.x), static_cast<float>(e.y)));
        open->placed = 1;
        // Asked again after placed is set: a second gradient still open keeps the preview waiting
        // for its own drag.
        if (!openGradient(engine))
            applyCompose(ctx, engine);
    }
    engine->clearInfo();
}

// Runs the compose on the preview as if the painted node were the engine's target, then puts
// target, channel visibility and stroke fields back and removes the preview.
void Pinsel::AidGrad::applyCompose(void* ctx, Pinsel* engine)
{
    ComposeBitmap* compose = gradientCompose(engine);
    FBitmap* t = gradientTarget(engine);
    FBitmap* preview = t ? t->workBitmap : nullptr;
    // Set before any exit, so the Aid ends also when there is nothing to apply or an error is
    // passed on.
    finished = 1;
    if (!compose || !preview) {
        dropPreview(engine);
        return;
    }
    FBitmap* oldTarget = engine->target;
    FBitmapRoot* r = engine->root();
    // The stroke's area was limited by the selection when it was painted.
    std::vector<std::pair<FBitmap*, uint8_t>> channels;
    if (r)
        for (int i = 0; i < r->channelCount(); ++i)
            if (FBitmap* c = r->channel(i))
                channels.emplace_back(c, c->visible);
    engine->target = t;
    engine->strokeForm = nullptr;
    engine->strokeCompose = compose;
    compose->setInput(engine, preview);
    // Hidden so that the selection does not limit the stroke a second time.
    for (auto& c : channels)
        c.first->visible = 0;
    // A rise above this depth shows that beginApply opened something before it failed or refused,
    // and endApply must then still run.
    const int depth = engine->pendingDepth;
    bool begun = false;
    try {
        begun = compose->beginApply(ctx, engine);
        if (begun)
            compose->apply(ctx, engine, preview, nullptr);
    } catch (const Err&) {
        // What was painted keeps its undo; the Aid ends.
    }
    std::exception_ptr failure;
    try {
        if (begun || engine->pendingDepth > depth)
            compose->endApply(ctx, engine);
    } catch (...) {
        // Held back until the state below is restored, then thrown again.
        failure = std::current_exception();
    }
    for (auto& c : channels)
        c.first->visible = c.second;
    // Restored before dropPreview, which searches from engine->target; starting at t it would look
    // among the children of t.
    engine->target = oldTarget;
    // The compose was given the preview as its input and has to let go of it before the preview is
    // cleared.
    compose->clearInput(engine);
    engine->strokeForm = nullptr;
    engine->strokeCompose = nullptr;
    try {
        dropPreview(engine);
    } catch (...) {
        // The first error wins; a later one from the clean-up does not replace it.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace QV
