/*
 * Holds the engine's core: construction and teardown, choice of tool, undo hand-over, grid
 * snapping, overlays, cursor choice and single-compose runs. Most methods act on the current
 * target, display and tool, and an active Aid takes precedence over the tool for timers and
 * cursor. setTool moves the drafter to the new tool's path command and flushes pending undo.
 * enterFloat and leaveFloat bracket work that should go to a float, and share savedTarget.
 */
#include "engine/tools/Pinsel.h"

#include <algorithm>
#include <cmath>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Aid.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Info.h"
#include "engine/tools/UI.h"

namespace QV {

// ----------------------------------------------------------- shared objects

// The seams a later part of the program installs once at start-up.
struct PinselSeams {
    Pinsel::MoveAidFactory moveAid = nullptr;
    Pinsel::GradAidFactory gradAid = nullptr;
    Pinsel::FocusMaskFn focus = nullptr;
    Pinsel::ReduceFn reduce = nullptr;
    Pinsel::PathMoveFactory pathMove = nullptr;
};

// The static is created on the first call, so the setters work even from another file's static
// initialiser.
static PinselSeams& pinselSeams()
{
    static PinselSeams seams;
    return seams;
}

void Pinsel::setMoveAidFactory(MoveAidFactory f) { pinselSeams().moveAid = f; }
void Pinsel::setGradAidFactory(GradAidFactory f) { pinselSeams().gradAid = f; }
void Pinsel::setFocusMask(FocusMaskFn f) { pinselSeams().focus = f; }
void Pinsel::setReducer(ReduceFn f) { pinselSeams().reduce = f; }
void Pinsel::setPathMoveFactory(PathMoveFactory f) { pinselSeams().pathMove = f; }
Pinsel::PathMoveFactory Pinsel::pathMoveFactory() { return pinselSeams().pathMove; }
Pinsel::MoveAidFactory Pinsel::moveAidFactory() { return pinselSeams().moveAid; }
Pinsel::GradAidFactory Pinsel::gradAidFactory() { return pinselSeams().gradAid; }
Pinsel::FocusMaskFn Pinsel::focusMask() { return pinselSeams().focus; }
Pinsel::ReduceFn Pinsel::reducer() { return pinselSeams().reduce; }

// One object serves all engines, so whatever a stroke stores in it is shared, and the destructor
// must not delete it. The erase compose and the flat node follow the same rule.
Pinsel::ComposeBitmap* Pinsel::sharedPaintCompose()
{
    static ComposeBitmap paint;
    return &paint;
}

Pinsel::ComposeErase* Pinsel::sharedEraseCompose()
{
    static ComposeErase erase;
    return &erase;
}

FBitmap* Pinsel::sharedFlatNode()
{
    static FBitmapSimpleColor flat(static_cast<uint16_t>(0xFFFF));
    return &flat;
}

// ------------------------------------------------------------ construction

Pinsel::Pinsel(FBitmap* t, Cmd* c) : target(t), display(t), tool(c)
{
    paintCompose = sharedPaintCompose();
    eraseCompose = sharedEraseCompose();
    drafter = new Drafter(this);
    try {
        // A constructor that throws gets no destructor call, so the handler frees the drafter and
        // the entries already listed.
        clearInfo();
    } catch (...) {
        for (int i = 0; i < infos.count(); ++i)
            delete infos[i];
        delete drafter;
        throw;
    }
}

Pinsel::~Pinsel()
{
    for (int i = 0; i < clipboard.count(); ++i)
        delete clipboard[i];
    if (hostRecord)
        hostRecord->clear();
    for (int i = 0; i < infos.count(); ++i)
        delete infos[i];
    delete drafter;
    delete pending;
    delete lastPushed;
    // Aids retired during an entry that never returned normally.
    while (retired_) {
        // The link is read before the delete, as it lives inside the Aid being freed.
        Aid* next = retired_->nextRetired_;
        delete retired_;
        retired_ = next;
    }
}

// Takes ownership of the list and keeps just the latest, freeing the one before.
void Pinsel::pushUndo(void*, Pinsel*, FBitmap::UndoAry* list)
{
    // Pushing the same list again must return here, or the delete below would free the list about
    // to be kept.
    if (list == lastPushed)
        return;
    delete lastPushed;
    lastPushed = list;
}

void Pinsel::reportEmptySelection() { QVGlobal::error("選択範囲に何もありません。"); }

// Takes ownership of the bitmap even though nothing is placed.
void Pinsel::dropBitmap(void*, const TmpPoint<float>&, FBitmap* bitmap) { delete bitmap; }

FBitmapRoot* Pinsel::root() const
{
    // fallbackRoot serves only when there is no target; a target outside a proper root gives null
    // instead.
    if (target)
        return target->root && target->root->type() == FBitmap::TypeRoot ? target->root : nullptr;
    return fallbackRoot;
}

void Pinsel::setTool(Cmd* t)
{
    cursorKinds[CursorTool] = 0;
    if (!activeAid() && display)
        display->clearOverlays(0, true);
    // Compared before the assignment below; choosing the same tool again does not count as a
    // change.
    const bool changed = t != tool;
    tool = t;
    if (changed)
        ++toolChanges;
    FStroke::Cmd* path = t ? t->pathObject() : nullptr;
    // Two tools with the same path command switch without a deactivate and activate, so the
    // command's state carries over.
    if (drafter->command != path) {
        // The old command is deactivated while the drafter still names it, and the new one is
        // activated after it is installed.
        if (drafter->command)
            drafter->command->deactivate(*drafter);
        drafter->command = path;
        if (path)
            path->activate(*drafter);
    }
    drafter->setCursor(1);
    // Edits of the old tool are pushed before the depth is reset, so they do not merge with the
    // new tool's.
    commitPending();
    pendingDepth = 0;
    // An Aid that worked for the old tool (a gradient waiting for its line)
    // ends now, not at the next event: its preview goes with the tool, and
    // the new tool's first press is its own.
    if (changed && activeAid())
        currentAid();
}

// Does nothing unless a gesture is under way; an engine error raised by the cancel ends here,
// while other exceptions pass on.
void Pinsel::cancelGesture()
{
    UI* g = tool ? tool->gesture() : nullptr;
    if (!g || !g->isBusy())
        return;
    try {
        g->cancel(this);
    } catch (const Err&) {
    }
}

void Pinsel::commitPending()
{
    if (!pending)
        return;
    FBitmap::UndoAry* list = pending;
    // Cleared before the push, so a nested call or the destructor cannot hand over or free the
    // same list twice.
    pending = nullptr;
    pushUndo(pendingContext, this, list);
}

// ------------------------------------------------------------ small operations

// Toward zero; a coordinate beyond the int range is held at its edge (NaN
// at 0), so that the conversion and every later one stay defined.
static float pinselTruncated(float v)
{
    // NaN is the one value unequal to itself, and clamp would let it through to the cast.
    if (v != v)
        return 0;
    // The upper bound is the largest float below 2^31; 2147483647 would round up to 2^31 and
    // overflow the int. In range, -3.7 becomes -3.
    return static_cast<float>(static_cast<int>(std::clamp(v, -2147483648.0f, 2147483520.0f)));
}

void Pinsel::roundPoint(TmpPoint<float>& out, const TmpPoint<float>& p)
{
    out.x = pinselTruncated(p.x);
    out.y = pinselTruncated(p.y);
}

static float pinselSnapped(float c, float g)
{
    // A zero, negative or non-finite spacing leaves the coordinate as it is and avoids dividing by
    // zero.
    if (!std::isfinite(g) || !(g > 0.0f))
        return c;
    // Rounds to the nearest grid line with halves going up: for g = 8, 11 gives 8, 12 gives 16 and
    // -4 gives 0.
    return g * std::floor((c + g / 2.0f) / g);
}

void Pinsel::snapToGrid(float& x, float& y) const
{
    if (!gridSnap)
        return;
    x = pinselSnapped(x, gridX);
    y = pinselSnapped(y, gridY);
}

TmpPoint<float> Pinsel::snappedInTarget(const TmpPoint<float>& p) const
{
    if (!gridSnap)
        return p;
    // The grid belongs to the display, so the point is shifted there, snapped and shifted back.
    // With shift 3 and grid 8, 10 becomes 13, snaps to 16 and returns as 13.
    const TmpPoint<float> shift = targetInDisplay();
    TmpPoint<float> q(p.x + shift.x, p.y + shift.y);
    snapToGrid(q.x, q.y);
    return TmpPoint<float>(q.x - shift.x, q.y - shift.y);
}

void Pinsel::clearOverlay(int list)
{
    if (display)
        display->clearOverlays(list, true);
}

// Takes ownership of the shapes on every path and leaves the caller's array empty.
void Pinsel::addOverlay(Array<GStroke*>& shapes, int list)
{
    // Frees whatever is still in shapes on leaving, which covers the early return and a throw
    // while items is being filled.
    struct Drop {
        Array<GStroke*>& s;
        ~Drop()
        {
            for (int i = 0; i < s.count(); ++i)
                delete s[i];
            s.clear();
        }
    } drop{shapes};
    if (!display || shapes.count() == 0)
        return;
    Array<OverlayItem*> items;
    items.reserve(shapes.count());
    for (int i = 0; i < shapes.count(); ++i)
        items.add(shapes[i]);
    // From here items answers for the strokes; emptying shapes keeps the guard from deleting what
    // the display now holds.
    shapes.clear();
    try {
        display->addOverlays(items, list, true);
    } catch (...) {
        for (int i = 0; i < items.count(); ++i)
            delete items[i];
        throw;
    }
}

bool Pinsel::isBusy() const
{
    Aid* a = activeAid();
    return (a && a->isBusy()) || busy || (tool && tool->isBusy());
}

bool Pinsel::waitsOnTimer() const
{
    // An active Aid answers alone, so the tool's timer is not consulted until it is gone.
    if (Aid* a = activeAid())
        return !a->isFinished() && a->waitsOnTimer();
    return tool && target && display && tool->waitsOnTimer();
}

int Pinsel::cursorKind() const
{
    // The order is the priority: shown wait, Aid, hover cursor over a draggable float, then the
    // tool's own.
    if (waitDepth > 0 && waitShown)
        return CursorBusy;
    if (activeAid())
        return cursorKinds[CursorAid];
    if (cursorKinds[CursorHover] != 0 && tool && const_cast<Cmd*>(tool)->allowsFloatDrag(const_cast<Pinsel*>(this)))
        return cursorKinds[CursorHover];
    return cursorKinds[CursorTool];
}

void Pinsel::setCursorKind(int kind, int slot)
{
    // Other slot numbers are ignored, which protects the array.
    if (slot >= 0 && slot <= 2)
        cursorKinds[slot] = kind;
}

// ------------------------------------------------------------ float retargeting

void Pinsel::enterFloat(TmpPoint<float>* point, bool force)
{
    // Reset first, so that leaveFloat after an enter that found no float leaves the target alone.
    // One saved target means the pair cannot be nested.
    savedTarget = nullptr;
    if (!target)
        return;
    // Without force, the switch is made only for a pixel-painting tool with no Aid active.
    if (!force && (activeAid() || !tool || !tool->paintsPixels()))
        return;
    for (int i = 0; i < target->count(); ++i) {
        FBitmap* child = (*target)[i];
        // The first visible listed child is taken, and later ones are not looked at.
        if (child && child->visible && child->isRootListed()) {
            savedTarget = target;
            target = child;
            if (point) {
                // Moves the point into the child's coordinates: x = 50 with an offset of 20
                // becomes 30. leaveFloat does not undo this.
                point->x -= static_cast<float>(child->offset.x);
                point->y -= static_cast<float>(child->offset.y);
            }
            return;
        }
    }
}

// Returns the restored target, or null when no switch had been made.
FBitmap* Pinsel::leaveFloat()
{
    FBitmap* saved = savedTarget;
    if (saved)
        target = saved;
    savedTarget = nullptr;
    return saved;
}

// ------------------------------------------------------------ composes

namespace {

// The mask through the compose as the stroke's one compose, without a shape.
void applyComposeAlone(Pinsel& engine, Pinsel::Compose* c, void* context, FBitmap* mask)
{
    // Set before beginApply, so the compose already finds itself as the stroke's compose and no
    // shape beside it.
    engine.strokeForm = nullptr;
    engine.strokeCompose = c;
    // A compose that refuses to begin has opened nothing to apply into.
    if (c->beginApply(context, &engine)) {
        c->apply(context, &engine, mask, nullptr);
        c->endApply(context, &engine);
    }
    // Both are cleared even after a refusal, so no later stroke meets this compose.
    engine.strokeForm = nullptr;
    engine.strokeCompose = nullptr;
}

} // namespace

void Pinsel::applyComposeBitmap(void* context, FBitmap* mask) { applyComposeAlone(*this, paintCompose, context, mask); }

void Pinsel::applyComposeErase(void* context, FBitmap* mask) { applyComposeAlone(*this, eraseCompose, context, mask); }

} // namespace QV
