/*
 * Builds a polygon path from separate clicks and applies it on a double click. A press adds a
 * vertex to the engine's current polygon form, a move replaces the preview, and a right-button
 * release takes a vertex back. The busy flag marks an open path: it decides whether a press starts
 * afresh and whether the other events touch the path. Feedback row 0 holds the preview and row 1
 * the placed edges. On an Err during a path, abandon resets this state before the handler
 * rethrows.
 */
#include "engine/tools/gestures/UIPolygon.h"

#include "engine/tiles/Err.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/gestures/UILasso.h"
#include "engine/tools/shapes/FormBasePolygon.h"

namespace QV {

bool Pinsel::UIPolygon::acceptsForm(FormBase* form) { return dynamic_cast<FormBasePolygon*>(form) != nullptr; }

void Pinsel::UIPolygon::release(void* context, Pinsel* engine)
{
    letGo(context, engine, captured_, &captureContext_);
}

// The flags are reset before the calls that may throw, so the gesture is idle whatever happens. An
// Err from the cleanup is swallowed, which lets a handler rethrow the error that brought it here.
void Pinsel::UIPolygon::abandon(void* context, Pinsel* engine)
{
    busy = 0;
    buttonDown = 0;
    try {
        release(context, engine);
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
    } catch (const Err&) {
    }
}

// No context is passed in, so the one stored at capture time is used.
void Pinsel::UIPolygon::cancel(Pinsel* engine)
{
    // The next press starts a new path.
    if (engine && busy)
        abandon(captureContext_, engine);
}

// Expects a point already snapped; mouseDown and mouseMove both do that first.
void Pinsel::UIPolygon::press(void* context, Pinsel* engine, const TmpPoint<float>& p)
{
    auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm);
    if (shape) {
        // Only with a shape: nothing else would ever let the pointer go.
        if (!captured_) {
            engine->captureMouse(context, engine);
            // Set only once captureMouse has returned, so a throw there does not leave the pointer
            // marked as held.
            captured_ = 1;
            captureContext_ = context;
        }
        clearFeedbackRow(engine, 0);
        if (!busy) {
            clearFeedbackRow(engine, 1);
            shape->clearPoints();
            nextIndex = 0;
        }
        FeedbackList fb;
        uint8_t clear = 0;
        shape->addPoint(p, nextIndex, fb.items, clear);
        ++nextIndex;
        busy = 1;
        fb.show(engine, 1);
        lastPointer = p;
    }
    buttonDown = 1;
}

void Pinsel::UIPolygon::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool,
                                  int)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    try {
        press(context, engine, p);
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

void Pinsel::UIPolygon::mouseUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) { buttonDown = 0; }

void Pinsel::UIPolygon::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                                  bool eraser, int hotSpot)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    try {
        if (busy && (p.x != lastPointer.x || p.y != lastPointer.y)) {
            if (dragAddsPoints && buttonDown) {
                press(context, engine, p);
            } else if (auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm)) {
                FeedbackList fb;
                uint8_t clear = 0;
                shape->previewPoint(p, nextIndex, fb.items, clear);
                // Previews use up indices as well: a press at 0 followed by two moves at 1 and 2
                // makes the next press pass 3.
                ++nextIndex;
                if (clear)
                    clearFeedbackRow(engine, 1);
                clearFeedbackRow(engine, 0);
                fb.show(engine, 0);
                lastPointer = p;
            }
        }
        UI::mouseMove(context, engine, p, pressure, eraser, hotSpot);
    } catch (const Err&) {
        if (busy)
            abandon(context, engine);
        throw;
    }
}

void Pinsel::UIPolygon::rightUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !busy || buttonDown)
        return;
    auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm);
    if (!shape)
        return;
    try {
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
        FeedbackList fb;
        TmpPoint<float> last;
        if (shape->removeLastPoint(fb.items, last)) {
            lastPointer = last;
            fb.show(engine, 1);
        } else {
            // No vertex is left, so the path ends without being applied and the pointer is let go.
            shape->endPoints();
            busy = 0;
            release(context, engine);
        }
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

void Pinsel::UIPolygon::doubleClick(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !busy)
        return;
    try {
        // Cleared first, so a cancel arriving during applyPath finds nothing to abandon.
        busy = 0;
        if (auto* shape = dynamic_cast<FormBasePolygon*>(engine->strokeForm)) {
            shape->endPoints();
            clearFeedbackRow(engine, 0);
            clearFeedbackRow(engine, 1);
            UILasso::applyPath(context, engine);
        }
        // Also reached when the form is no longer a polygon, so the capture does not outlive the
        // path.
        release(context, engine);
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

} // namespace QV
