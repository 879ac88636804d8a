/*
 * Turns one press into one mask and hands it to the compose straight away, keeping no state
 * between events. The form makes the mask at the snapped point and the compose applies it, each
 * between its own beginApply and endApply, with the compose pair nested inside the form's.
 * strokeStarted and strokeFinished enclose the whole.
 */
#include "engine/tools/gestures/UISingle.h"

#include <memory>

#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"
#include "engine/tools/shapes/FormBaseSingle.h"

namespace QV {

bool Pinsel::UISingle::acceptsForm(FormBase* form) { return dynamic_cast<FormBaseSingle*>(form) != nullptr; }

void Pinsel::UISingle::mouseDown(void* context, Pinsel* engine, const TmpPoint<float>& point, uint16_t, bool, int)
{
    if (!engine)
        return;
    TmpPoint<float> p = engine->snappedInTarget(point);
    auto* shape = dynamic_cast<FormBaseSingle*>(engine->strokeForm);
    Compose* compose = engine->strokeCompose;
    if (!shape || !compose)
        return;
    FormBase* form = engine->strokeForm;
    engine->strokeStarted(context, engine, compose);
    // Each flag is raised after its beginApply succeeds and lowered before its endApply is called,
    // so the catch block never ends the same step twice.
    bool formBegun = false, composeBegun = false;
    try {
        form->setInput(engine, nullptr);
        if (form->beginApply(context, engine)) {
            formBegun = true;
            std::unique_ptr<FBitmap> m(shape->makeMaskAt(context, engine, p));
            // A null mask skips the compose, but the form is still ended.
            if (m) {
                compose->clearInput(engine);
                if (compose->beginApply(context, engine)) {
                    composeBegun = true;
                    compose->apply(context, engine, m.get(), nullptr);
                    composeBegun = false;
                    compose->endApply(context, engine);
                }
            }
            formBegun = false;
            form->endApply(context, engine);
        }
    } catch (const Err&) {
        // Ends what began, so the click's changes stay one undo record.
        try {
            if (composeBegun)
                compose->endApply(context, engine);
            if (formBegun)
                form->endApply(context, engine);
            engine->strokeFinished(context, engine, compose);
        } catch (const Err&) {
        }
        throw;
    }
    engine->strokeFinished(context, engine, compose);
}

} // namespace QV
