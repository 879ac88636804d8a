/*
 * Collects a freehand path while the button is held and applies it as one filled shape on release.
 * The press captures the pointer, opens the stroke and empties the polygon shape; moves to a new
 * position add vertices and show feedback in row 0; the release ends the point list and calls
 * applyPath. The vertices live in the engine's current form, not here. The flags captured_ and
 * strokeOpen_ record what must be undone, and abandon uses them when an Err or a cancel cuts the
 * gesture short.
 */
#include "engine/tools/gestures/UILasso.h"

#include <memory>

#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/shapes/FormBasePolygon.h"

namespace QV {

bool Pinsel::UILasso::acceptsForm(FormBase* form) { return dynamic_cast<FormBasePolygon*>(form) != nullptr; }

void Pinsel::UILasso::applyPath(void* context, Pinsel* engine)
{
    Compose* compose = engine->strokeCompose;
    FormBase* form = engine->strokeForm;
    auto* shape = dynamic_cast<FormBasePolygon*>(form);
    if (!compose || !shape)
        return;
    // Inputs left from earlier use are removed before either object begins.
    compose->clearInput(engine);
    form->setInput(engine, nullptr);
    // The compose begins first; if it refuses, nothing has been begun and there is nothing to end.
    if (!compose->beginApply(context, engine))
        return;
    bool formBegun = false;
    try {
        // A false result doesn't stop the mask from being made; it only means the form needs no
        // endApply.
        formBegun = form->beginApply(context, engine);
        FBitmap* raw = nullptr;
        shape->makeMask(context, engine, raw);
        // The mask arrives as a raw pointer and is owned here from now on. A null mask skips the
        // apply, but both ends below still run.
        std::unique_ptr<FBitmap> mask(raw);
        if (mask)
            compose->apply(context, engine, mask.get(), nullptr);
    } catch (const Err&) {
        // The first error is the one passed on; an Err while ending is swallowed.
        try {
            compose->endApply(context, engine);
            if (formBegun)
                form->endApply(context, engine);
        } catch (const Err&) {
        }
        throw;
    }
    compose->endApply(context, engine);
    if (formBegun)
        form->endApply(context, engine);
}

void Pinsel::UILasso::abandon(void* context, Pinsel* engine)
{
    busy = 0;
    try {
        letGo(context, engine, captured_);
        // The flag drops before the call, so strokeFinished isn't called twice for one stroke.
        if (strokeOpen_) {
            strokeOpen_ = 0;
            engine->strokeFinished(context, engine, compose_);
        }
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
    } catch (const Err&) {
    }
    // Reset outside the try, so no stale pointers remain after a failed clean-up.
    compose_ = nullptr;
    captureContext_ = nullptr;
}

void Pinsel::UILasso::cancel(Pinsel* engine)
{
    // The next press starts a new path.
    if (engine && busy)
        abandon(captureContext_, engine);
}

void Pinsel::UILasso::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    // A second press during a running path is ignored, so it can't clear the collected points.
    if (!engine || busy)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm);
    if (!shape)
        return;
    try {
        engine->captureMouse(context, engine);
        captured_ = 1;
        captureContext_ = context;
        // The compose is remembered so that strokeFinished gets the same one as strokeStarted,
        // even if the engine's current compose changes meanwhile.
        compose_ = engine->strokeCompose;
        // Set before the call, so that a strokeStarted that throws is still followed by
        // strokeFinished in abandon.
        strokeOpen_ = 1;
        engine->strokeStarted(context, engine, compose_);
        shape->clearPoints();
        // The press position is only kept for comparison; vertices come from the moves.
        lastPointer = p;
        busy = 1;
        nextIndex = 0;
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

void Pinsel::UILasso::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                                bool eraser, int hotSpot)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    try {
        // Snapping can map several moves to one position; these repeats add no vertex.
        if (busy && (p.x != lastPointer.x || p.y != lastPointer.y)) {
            if (auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm)) {
                FeedbackList fb;
                uint8_t clear = 0;
                shape->addPoint(p, nextIndex, fb.items, clear);
                ++nextIndex;
                // The shape decides whether the old feedback must go before the new pieces are
                // shown, or whether they add to it.
                if (clear)
                    clearFeedbackRow(engine, 0);
                fb.show(engine, 0);
            }
            lastPointer = p;
        }
        UI::mouseMove(context, engine, p, pressure, eraser, hotSpot);
    } catch (const Err&) {
        // Without a running path there is nothing to abandon, and the error just goes on.
        if (busy)
            abandon(context, engine);
        throw;
    }
}

void Pinsel::UILasso::mouseUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !busy)
        return;
    try {
        letGo(context, engine, captured_);
        busy = 0;
        // The form is looked up again, since it may have changed since the press; if it is no
        // polygon, nothing is applied but the stroke is still closed below.
        if (auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm)) {
            shape->endPoints();
            clearFeedbackRow(engine, 0);
            applyPath(context, engine);
        }
        if (strokeOpen_) {
            strokeOpen_ = 0;
            engine->strokeFinished(context, engine, compose_);
        }
        compose_ = nullptr;
        captureContext_ = nullptr;
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

} // namespace QV
