/*
 * Forwards each one-shot edit to one engine operation, with the context and, where it takes one,
 * the window stored at construction.
 */
#include "engine/tools/aids/AidEdit.h"

#include "engine/tools/Compose.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/Pinsel.h"

namespace QV {

void Pinsel::AidEditCut::apply(Pinsel* engine) { engine->cut(context, window); }

void Pinsel::AidEditCopy::apply(Pinsel* engine) { engine->copy(context, window); }

void Pinsel::AidEditClear::apply(Pinsel* engine) { engine->clear(context, false); }

void Pinsel::AidEditDup::apply(Pinsel* engine) { engine->duplicate(context); }

// Without a requested centre a null is passed, and the stored point is not used.
void Pinsel::AidEditPaste::apply(Pinsel* engine) { engine->paste(context, atCentre ? &centre : nullptr, window); }

void Pinsel::AidFill::apply(Pinsel* engine) { engine->applyCompose(context, engine->paintCompose, nullptr); }

} // namespace QV
