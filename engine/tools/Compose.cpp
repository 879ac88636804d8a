#include "engine/tools/Compose.h"

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/Err.h"

namespace QV {

Pinsel::Compose::~Compose() { delete extraCoverage; }

FBitmap* Pinsel::Compose::target(Pinsel* engine) { return engine ? engine->target : nullptr; }

FBitmap* Pinsel::Compose::destination(Pinsel* engine)
{
    FBitmap* t = target(engine);
    if (t && layerMask)
        return t->secondary;
    return t;
}

void Pinsel::Compose::setUndoRecorder(Pinsel* engine, FBitmap::UndoBase* unit)
{
    if (FBitmap* d = destination(engine))
        d->undoRecorder = unit;
}

FBitmap::UndoBase* Pinsel::Compose::makeUndo(Pinsel* engine, bool withMask)
{
    FBitmap* d = destination(engine);
    if (!d)
        return nullptr;
    try {
        return new FBitmap::Undo(d, withMask);
    } catch (const Err&) {
        // Without a unit the stroke still paints; only its undo is lost.
        return nullptr;
    }
}

void Pinsel::Compose::beginUnit(void* context, Pinsel* engine, bool withMask)
{
    FBitmap::UndoBase* undo = makeUndo(engine, withMask);
    engine->beginUndoGroup(context);
    if (!undo)
        return;
    // A unit that cannot be listed is deleted by addUndo before any node
    // records into it.
    engine->addUndo(undo);
    if (!engine->pending)
        return;
    setUndoRecorder(engine, undo);
    engine->currentUndo = undo;
}

void Pinsel::Compose::endApply(void*, Pinsel* engine)
{
    engine->closeUndoLevel();
    engine->currentUndo = nullptr;
    setUndoRecorder(engine, nullptr);
}

void appendSelectionChannels(Pinsel* engine, Array<FBitmap*>& list)
{
    FBitmapRoot* r = engine->root();
    if (!r)
        return;
    for (int i = 0; i < r->channelCount(); ++i)
        list.add(r->channel(i));
}

} // namespace QV
