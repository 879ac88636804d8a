/*
 * Keeps the status values in step with the pointer and shifts feedback shapes from the target's
 * coordinates to the display's.
 */
#include "engine/tools/UI.h"

#include "engine/geometry/GStroke.h"

namespace QV {

void Pinsel::UI::mouseMove(void*, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    engine->updatePointerInfo(p);
}

void Pinsel::UI::idle(void*, Pinsel* engine)
{
    if (engine)
        engine->clearInfo();
}

void Pinsel::feedbackToDisplay(Pinsel* engine, Array<GStroke*>& shapes)
{
    if (!engine || !engine->target || !engine->display)
        return;
    Point t, d;
    engine->target->absoluteOffset(t, false);
    engine->display->absoluteOffset(d, false);
    // With the target's offset at 30 and the display's at 10, a shape at 5 in the target moves to
    // 25.
    const TmpPoint<float> delta(static_cast<float>(t.x - d.x), static_cast<float>(t.y - d.y));
    for (int i = 0; i < shapes.count(); ++i) {
        GStroke* s = shapes[i];
        if (!s)
            continue;
        // An anchored shape has only its anchor shifted; the others are translated as well.
        s->anchor.x += delta.x;
        s->anchor.y += delta.y;
        if (!s->anchored)
            s->translate(delta);
    }
}

} // namespace QV
