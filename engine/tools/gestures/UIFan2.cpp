/*
 * Runs the gesture that draws circular arcs by chord and bulge, as a state machine driven by
 * presses, moves and releases. A first click sets start, the next press sets end, dragging sets
 * bulge, and the release records an arc. Each handler writes those three members and calls
 * computeArc, whose results feed the status display and the feedback. Row 0 holds the shape being
 * dragged and row 1 the arcs of a chain already recorded. A single arc is painted on its release,
 * a chain on a double click. An Err in these pointer handlers goes through abandon during a
 * gesture and is then rethrown.
 */
#include "engine/tools/gestures/UIFan2.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/tiles/Err.h"
#include "engine/tools/Info.h"
#include "engine/tools/gestures/FeedbackRows.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

namespace {

// Gives the direction back to a leg whose length was worked out from absolute values; zero stays
// zero.
int fan2Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace

Pinsel::UIFan2::UIFan2() : arcs(0, 16) {}

Pinsel::UIFan2::~UIFan2() = default;

// A null form is refused too, since dynamic_cast of a null pointer gives null.
bool Pinsel::UIFan2::acceptsForm(FormBase* form) { return dynamic_cast<FormBasePen*>(form) != nullptr; }

// Turns the chord horizontal, vertical or diagonal by comparing the two legs. From (0,0), a
// pointer at (10,4) has 4 < 10/2 and gives (10,0); at (10,6) it is diagonal and gives (6,6),
// because the shorter leg sets both. The result is cut to whole pixels.
TmpPoint<float> Pinsel::UIFan2::constrainChord(const TmpPoint<float>& a, const TmpPoint<float>& p)
{
    const float fx = p.x - a.x, fy = p.y - a.y;
    // Far-off points stay as they are: their difference has no int form.
    if (!(std::fabs(fx) < 1e9f && std::fabs(fy) < 1e9f))
        return p;
    int t = static_cast<int>(fx), u = static_cast<int>(fy);
    const int at = std::abs(t), au = std::abs(u);
    if (at < au / 2)
        t = 0;
    else if (au < at / 2)
        u = 0;
    else if (au < at)
        t = fan2Sign(t) * au;
    else
        u = fan2Sign(u) * at;
    return TmpPoint<float>(static_cast<float>(static_cast<int>(a.x + static_cast<float>(t))),
                           static_cast<float>(static_cast<int>(a.y + static_cast<float>(u))));
}

// Keeps spacing at 1 or more, because computeArc divides by it; a NaN also becomes 1. With a form
// that is no pen the last spacing stays.
void Pinsel::UIFan2::takeSpacing(Pinsel* engine)
{
    auto* pen = dynamic_cast<FormBasePen*>(engine->strokeForm);
    if (!pen)
        return;
    const float s = pen->spacing();
    spacing = s >= 1.0f ? s : 1.0f;
}

void Pinsel::UIFan2::releasePointer(void* context, Pinsel* engine)
{
    letGo(context, engine, captured, &captureContext_);
}

// Puts the gesture back to its resting state. Callers rethrow their own error after this, so an
// Err raised during the clean-up is swallowed and does not replace it.
void Pinsel::UIFan2::abandon(void* context, Pinsel* engine)
{
    // Reset before anything that can throw, so the next press finds Ready even if the clean-up
    // fails.
    busy = 0;
    state = Ready;
    try {
        releasePointer(context, engine);
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
    } catch (const Err&) {
    }
    // Outside the try, so the capture record is dropped even when the release above threw.
    captured = 0;
    captureContext_ = nullptr;
}

void Pinsel::UIFan2::cancel(Pinsel* engine)
{
    // The arcs collected so far go unpainted.
    if (engine && busy)
        abandon(captureContext_, engine);
}

// Reads centre, radius and the angles, so computeArc must have run for the current points. A
// straight chord shows 0 degrees and its own length as the radius.
void Pinsel::UIFan2::showArcStatus(Pinsel* engine)
{
    engine->showPointInfo(centre, 5);
    engine->addInfo(new InfoR(radius));
    engine->addInfo(new InfoDegree(static_cast<float>((endAngle - startAngle) * 180.0 / 3.14159265358979323846)));
}

void Pinsel::UIFan2::redrawArcs(Pinsel* engine)
{
    // computeArc and arcFeedback work on the members, so each recorded arc is loaded into them in
    // turn and the live points are put back afterwards.
    const TmpPoint<float> keepA = start, keepB = end, keepP = bulge;
    FeedbackList fb;
    for (int i = 0; i < arcs.count(); ++i) {
        start = arcs[i].a;
        end = arcs[i].b;
        bulge = arcs[i].p;
        computeArc();
        arcFeedback(fb.items, false);
    }
    start = keepA;
    end = keepB;
    bulge = keepP;
    fb.show(engine, 1);
}

// lastPointer is stored before any Shift rule is applied, so a later key event can work from the
// unconstrained point.
TmpPoint<float> Pinsel::UIFan2::takePointer(Pinsel* engine, const TmpPoint<float>& point)
{
    takeSpacing(engine);
    TmpPoint<float> p = engine->snappedInTarget(point);
    lastPointer = p;
    return p;
}

void Pinsel::UIFan2::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine)
        return;
    try {
        TmpPoint<float> p = takePointer(engine, point);
        if (state == Ready || state == Ended) {
            state = Ready;
            // With Ctrl the new arc starts where the previous one ended. This works after painting
            // because paintArcs leaves end at the last arc it painted.
            if (hasEnd && (engine->modifiers & CtrlHeld))
                start = end;
            else
                start = end = p;
            engine->clearInfo();
            engine->showPointInfo(start, 5);
            engine->showPointInfo(end, 6);
            engine->addInfo(new InfoDist(TmpPoint<float>(end.x - start.x, end.y - start.y)));
            hasEnd = 1;
            busy = 1;
            // A pointer already held is not captured twice; the context is kept for cancel.
            if (!captured) {
                engine->captureMouse(context, engine);
                captured = 1;
                captureContext_ = context;
            }
            arcs.clear();
        } else if (state == ChordEnd) {
            if (engine->modifiers & ShiftHeld)
                p = constrainChord(start, p);
            // The bulge starts on the chord's end, so until the pointer moves the arc is flat and
            // computeArc falls back to the straight chord.
            end = bulge = p;
            computeArc();
            engine->clearInfo();
            showArcStatus(engine);
            state = Bulge;
        }
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

void Pinsel::UIFan2::mouseUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine)
        return;
    try {
        takeSpacing(engine);
        // The release of the first click. Without busy there is no start point, so the state stays
        // Ready.
        if (state == Ready) {
            if (busy)
                state = ChordEnd;
        } else if (state == Ended) {
            state = Ready;
        } else if (state == Bulge) {
            // No new point is taken here: the arc is recorded with the bulge of the last press or
            // move, for which computeArc has already run.
            engine->clearInfo();
            arcs.add(Arc{start, end, bulge});
            if (chain) {
                clearFeedbackRow(engine, 0);
                FeedbackList fb;
                arcFeedback(fb.items, false);
                fb.show(engine, 1);
                // The next chord begins at this arc's end, which is why arcPoints can skip the
                // shared point when painting.
                start = end;
                state = ChordEnd;
            } else {
                clearFeedbackRow(engine, 0);
                // The gesture is closed and the pointer released before painting starts, so
                // painting runs with no arc in progress.
                state = Ready;
                busy = 0;
                releasePointer(context, engine);
                paintArcs(context, engine);
            }
        }
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

void Pinsel::UIFan2::mouseMove(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t pressure,
                               bool eraser, int hotSpot)
{
    if (!engine)
        return;
    try {
        TmpPoint<float> p = takePointer(engine, point);
        if (state == ChordEnd && busy) {
            if (engine->modifiers & ShiftHeld)
                p = constrainChord(start, p);
            end = p;
            engine->clearInfo();
            engine->showPointInfo(start, 5);
            engine->showPointInfo(end, 6);
            engine->addInfo(new InfoDist(TmpPoint<float>(end.x - start.x, end.y - start.y)));
            clearFeedbackRow(engine, 0);
            FeedbackList fb;
            // The unique_ptr frees the line if add throws; it lets go only once the list holds the
            // pointer.
            std::unique_ptr<GStroke> line(new GStrokeLine(start, end));
            fb.items.add(line.get());
            line.release();
            fb.show(engine, 0);
        } else if (state == Bulge && busy) {
            bulge = p;
            computeArc();
            engine->clearInfo();
            showArcStatus(engine);
            clearFeedbackRow(engine, 0);
            FeedbackList fb;
            arcFeedback(fb.items, true);
            fb.show(engine, 0);
        } else if (state == Ready && !busy) {
            engine->clearInfo();
            engine->showPointInfo(p, 5);
        } else {
            UI::mouseMove(context, engine, p, pressure, eraser, hotSpot);
        }
    } catch (const Err&) {
        // A failed hover has no gesture to undo.
        if (busy)
            abandon(context, engine);
        throw;
    }
}

// Takes back the last arc of a chain while the next chord is being placed. With arcs A-B and B-C,
// it leaves A-B and the chord starts again at B.
void Pinsel::UIFan2::rightUp(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !busy || state != ChordEnd || arcs.count() == 0)
        return;
    try {
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
        if (arcs.count() == 1) {
            state = Ready;
            releasePointer(context, engine);
            busy = 0;
            // With no arc left the gesture ends. The first arc's start goes into end, so a Ctrl
            // press can start from there again.
            end = arcs[0].a;
            arcs.remove(0, 1);
        } else {
            arcs.remove(arcs.count() - 1, 1);
            redrawArcs(engine);
            start = arcs[arcs.count() - 1].b;
        }
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

// Ends a chain. The newest recorded arc is dropped first, and what is left is painted; if that was
// the only arc, nothing is.
void Pinsel::UIFan2::doubleClick(void* context, Pinsel* engine, const TmpPoint<float>&, uint16_t, bool, int)
{
    if (!engine || !chain || arcs.count() == 0 || state != ChordEnd)
        return;
    try {
        arcs.remove(arcs.count() - 1, 1);
        clearFeedbackRow(engine, 0);
        clearFeedbackRow(engine, 1);
        releasePointer(context, engine);
        busy = 0;
        // Set before painting; the next release turns Ended into Ready instead of recording
        // anything.
        state = Ended;
        if (arcs.count() > 0)
            paintArcs(context, engine);
    } catch (const Err&) {
        abandon(context, engine);
        throw;
    }
}

// Replays the last pointer position, so pressing Shift changes the chord at once without a mouse
// move.
void Pinsel::UIFan2::keyDown(void* context, Pinsel* engine, int, int)
{
    mouseMove(context, engine, lastPointer, 0xFFFF, false, -1);
}

void Pinsel::UIFan2::keyUp(void* context, Pinsel* engine, int, int)
{
    mouseMove(context, engine, lastPointer, 0xFFFF, false, -1);
}

} // namespace QV
