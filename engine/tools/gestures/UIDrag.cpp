/*
 * Turns a press, moves and a release into two corners and has the engine's current shape and
 * compose fill what they span. The press picks one of two paths: previewed, where moves redraw an
 * outline and the release applies the shape once, or live, where form and compose begin at the
 * press and each changed move replaces the last application. busy marks a running drag and live_
 * the second path. Further flags record what was begun, and finishDrag ends just that after a
 * release, a refusal or an engine error. Subclasses change the result by overriding constrain, the
 * feedback methods or applyShape.
 */
#include "engine/tools/gestures/UIDrag.h"

#include "engine/bitmap/undo/Undo.h"
#include "engine/geometry/GStroke.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/FirstFailure.h"
#include "engine/tools/Compose.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/Info.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/shapes/FormBaseDrag.h"

namespace QV {

Pinsel::UIDrag::UIDrag(int32_t mode, uint8_t centre, float w, float h)
    : fromCentre(centre), fixedWidth(w), fixedHeight(h), sizeMode(mode)
{
}

Pinsel::UIDrag::~UIDrag() { delete mask; }

// Hands out the address of the one-byte record inside this object, so the pointer is good only as
// long as the gesture lives.
void* Pinsel::UIDrag::getParam(int* size)
{
    if (size)
        *size = 1;
    return &preview;
}

// The byte can be written through getParam's pointer; any nonzero value, say 7, becomes 1.
void Pinsel::UIDrag::paramChanged() { preview = preview ? 1 : 0; }

bool Pinsel::UIDrag::acceptsForm(FormBase* form) { return dynamic_cast<FormBaseDrag*>(form) != nullptr; }

bool Pinsel::UIDrag::previewing(Pinsel* engine) const
{
    return preview || dynamic_cast<ComposeSelection*>(engine->strokeCompose) != nullptr;
}

void Pinsel::UIDrag::showFeedback(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2)
{
    auto* drag = dynamic_cast<FormBaseDrag*>(engine->strokeForm);
    if (!drag || !engine->display)
        return;
    // The list owns the shapes until the row takes them, so they are freed if addFeedback throws.
    FeedbackList shapes;
    drag->addFeedback(engine, c1, c2, shapes.items);
    shapes.addToRow(engine->display, 0);
}

void Pinsel::UIDrag::hideFeedback(Pinsel* engine, const TmpPoint<float>&, const TmpPoint<float>&)
{
    // Empties the whole of row 0, the row showFeedback fills, so the corners are not needed here.
    if (engine->display)
        engine->display->clearOverlays(0, true);
}

FRect Pinsel::UIDrag::applyShape(FRect& bounds, void* context, Pinsel* engine, const TmpPoint<float>& c1,
                                 const TmpPoint<float>& c2)
{
    bounds = FRect();
    auto* drag = dynamic_cast<FormBaseDrag*>(engine->strokeForm);
    if (!drag)
        return bounds;
    // Deleted and nulled before the new mask is made: if makeMask throws, mask is null and the
    // destructor does not delete it a second time.
    delete mask;
    mask = nullptr;
    FBitmap* made = nullptr;
    drag->makeMask(bounds, context, engine, c1, c2, made);
    mask = made;
    if (mask && engine->strokeCompose)
        engine->strokeCompose->apply(context, engine, mask, nullptr);
    return bounds;
}

void Pinsel::UIDrag::showCorners(Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2,
                                 bool c1Changed, bool c2Changed)
{
    if (!showStatus)
        return;
    if (c1Changed)
        engine->showPointInfo(c1, 5);
    if (c2Changed) {
        engine->showPointInfo(c2, 6);
        engine->showPixelInfo(c2);
    }
    // The extent keeps its sign: corners (10, 20) and (40, 5) report (30, -15). It is added even
    // if only one corner moved.
    engine->addInfo(new InfoDist(TmpPoint<float>(c2.x - c1.x, c2.y - c1.y)));
}

// Runs the steps through failures and rethrows only after the state is reset, so the gesture can
// take a new press even when a step failed. The order is pointer, form, compose, stroke.
void Pinsel::UIDrag::finishDrag(void* context, Pinsel* engine)
{
    FirstFailure failures;
    failures.step([&] { letGo(context, engine, captured_); });
    Compose* compose = compose_;
    if (formBegun_) {
        // Each flag is cleared before its end call, so an end that throws is not called again.
        formBegun_ = 0;
        failures.step([&] { form_->endApply(context, engine); });
    }
    if (composeBegun_) {
        composeBegun_ = 0;
        failures.step([&] { compose->endApply(context, engine); });
    }
    if (strokeOpen_) {
        strokeOpen_ = 0;
        failures.step([&] { engine->strokeFinished(context, engine, compose); });
    }
    busy = 0;
    live_ = 0;
    compose_ = nullptr;
    form_ = nullptr;
    failures.rethrow();
}

void Pinsel::UIDrag::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine || busy)
        return;
    if (!dynamic_cast<FormBaseDrag*>(engine->strokeForm) || !engine->strokeCompose)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    lastPointer = anchor = currentCorner = p;
    started = 1;
    // Kept for the whole drag, so that finishDrag ends the pair that was begun even if the
    // engine's current ones change.
    compose_ = engine->strokeCompose;
    form_ = engine->strokeForm;
    try {
        engine->captureMouse(context, engine);
        // captured_ is set after the capture has succeeded, but strokeOpen_ before strokeStarted,
        // so that a start that throws halfway is still followed by strokeFinished.
        captured_ = 1;
        strokeOpen_ = 1;
        engine->strokeStarted(context, engine, compose_);
        TmpPoint<float> c1, c2;
        // Anchor and pointer are equal here, so a free drag starts with no extent, while the fixed
        // modes already have theirs.
        constrain(anchor, p, c1, c2);
        corner1 = c1;
        corner2 = c2;
        if (showStatus) {
            engine->clearInfo();
            showCorners(engine, c1, c2, true, true);
        }
        if (previewing(engine)) {
            showFeedback(engine, c1, c2);
            // live_ stays 0, which tells the moves to redraw the outline and the release to apply
            // the shape.
            busy = 1;
            constrained = 0;
            return;
        }
        if (form_->beginApply(context, engine)) {
            // Set before the compose is asked: if that refuses, finishDrag still ends the form.
            formBegun_ = 1;
            compose_->clearInput(engine);
            form_->clearInput(engine);
            if (compose_->beginApply(context, engine)) {
                composeBegun_ = 1;
                live_ = 1;
                FRect bounds;
                applyShape(bounds, context, engine, c1, c2);
                busy = 1;
                constrained = 0;
                return;
            }
        }
        // Refused: the pointer goes back before the finish hook.
        finishDrag(context, engine);
    } catch (const Err&) {
        abandonDrag(context, engine);
        throw;
    }
}

// An error from clearing the feedback is swallowed, so it can't keep finishDrag from running;
// callers then rethrow the error that brought them here.
void Pinsel::UIDrag::abandonDrag(void* context, Pinsel* engine)
{
    try {
        hideFeedback(engine, corner1, corner2);
    } catch (const Err&) {
    }
    finishDrag(context, engine);
}

void Pinsel::UIDrag::liveMove(void* context, Pinsel* engine, const TmpPoint<float>& c1, const TmpPoint<float>& c2)
{
    // Only a tile undo takes the last application back.
    auto* tiles = dynamic_cast<FBitmap::UndoChg*>(engine->currentUndo);
    if (tiles) {
        // Takes the last shape off the node before the next is drawn. A drag that goes from 10 to
        // 20 and back to 15 pixels wide leaves only the 15, not the widest.
        tiles->apply(true);
        try {
            tiles->snapshotFlags();
        } catch (...) {
            // The record still holds the last application: put it back, so
            // that node and record agree.
            tiles->apply(true);
            throw;
        }
    }
    corner1 = c1;
    corner2 = c2;
    FRect bounds;
    try {
        applyShape(bounds, context, engine, c1, c2);
    } catch (...) {
        // The record is tidied on this path too, so it matches whatever the failed application
        // left.
        if (tiles)
            tiles->dropUntouched(true);
        throw;
    }
    if (tiles)
        tiles->dropUntouched(true);
    if (bounds.isSet())
        engine->repaintArea(context, engine, compose_, bounds);
}

void Pinsel::UIDrag::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                               bool eraser, int hotSpot)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    // Kept before the Shift rule alters p, so that a key event can replay the true pointer
    // position.
    lastPointer = p;
    if (!busy) {
        UI::mouseMove(context, engine, p, pressure, eraser, hotSpot);
        return;
    }
    try {
        auto* drag = dynamic_cast<FormBaseDrag*>(engine->strokeForm);
        // Shift acts only in the free size mode and not on selections. constrained notes that the
        // rule was met even when allowConstrain keeps p unchanged.
        if (!dynamic_cast<ComposeSelection*>(engine->strokeCompose) && sizeMode == Free &&
            (engine->modifiers & ShiftHeld) && drag) {
            constrained = 1;
            if (allowConstrain)
                p = shiftConstrain(anchor, p, drag->constrainsToSquare(), drag->constrainsToAxes());
        } else {
            constrained = 0;
        }
        TmpPoint<float> c1, c2;
        constrain(anchor, p, c1, c2);
        currentCorner = c2;
        // Compared after snapping and constraining: a pointer that moves without changing either
        // corner causes no redraw.
        const bool c1Changed = !(c1.x == corner1.x && c1.y == corner1.y);
        const bool c2Changed = !(c2.x == corner2.x && c2.y == corner2.y);
        if (!c1Changed && !c2Changed)
            return;
        showCorners(engine, c1, c2, c1Changed, c2Changed);
        if (!live_) {
            // Hidden with the corners it was shown with, before they are replaced; an override may
            // depend on them.
            hideFeedback(engine, corner1, corner2);
            corner1 = c1;
            corner2 = c2;
            showFeedback(engine, c1, c2);
            return;
        }
        liveMove(context, engine, c1, c2);
    } catch (const Err&) {
        abandonDrag(context, engine);
        throw;
    }
}

// Ignores the release point: the corners of the last move are the ones applied.
void Pinsel::UIDrag::mouseUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !busy)
        return;
    try {
        letGo(context, engine, captured_);
        FRect bounds;
        if (!live_) {
            hideFeedback(engine, corner1, corner2);
            Compose* compose = engine->strokeCompose;
            FormBase* form = engine->strokeForm;
            if (compose && form) {
                // The previewed path uses the engine's present pair, not the one from the press,
                // and stores it so that finishDrag ends the right one after an error.
                compose_ = compose;
                form_ = form;
                compose->clearInput(engine);
                form->setInput(engine, mask);
                // Both are asked, and each that accepted is ended below even if the other refused.
                // With the compose begun and the form refused, nothing is applied but the compose
                // still gets its endApply.
                composeBegun_ = compose->beginApply(context, engine) ? 1 : 0;
                formBegun_ = form->beginApply(context, engine) ? 1 : 0;
                // A refused begin has no source or no undo group to apply into.
                if (composeBegun_ && formBegun_)
                    applyShape(bounds, context, engine, corner1, corner2);
                if (composeBegun_) {
                    composeBegun_ = 0;
                    compose->endApply(context, engine);
                }
                if (formBegun_) {
                    formBegun_ = 0;
                    form->endApply(context, engine);
                }
            }
        } else if (!compose_->isComplete(engine) || !form_->isComplete(engine)) {
            // A live drag has its shape on the node already. Only if compose or form reports
            // itself incomplete is that shape taken back, its record discarded and the shape
            // applied once more with the same corners.
            compose_->clearInput(engine);
            form_->setInput(engine, mask);
            if (auto* tiles = dynamic_cast<FBitmap::UndoChg*>(engine->currentUndo)) {
                tiles->apply(true);
                tiles->discard();
            }
            applyShape(bounds, context, engine, corner1, corner2);
        }
    } catch (const Err&) {
        finishDrag(context, engine);
        throw;
    }
    finishDrag(context, engine);
}

// Replays the last pointer position so that a newly pressed Shift takes effect without a mouse
// move. Once constrained is set, repeated key events do nothing, unless allowConstrain is off.
void Pinsel::UIDrag::keyDown(void* context, Pinsel* engine, int, int)
{
    if (!constrained || !allowConstrain)
        mouseMove(context, engine, lastPointer, 0xFFFF, false, -1);
}

// The reverse case: replays only while the constraint is on, which brings back the free corner.
void Pinsel::UIDrag::keyUp(void* context, Pinsel* engine, int, int)
{
    if (constrained || !allowConstrain)
        mouseMove(context, engine, lastPointer, 0xFFFF, false, -1);
}

} // namespace QV
