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
        // The caller decides: a pixel compose then paints nothing.
        return nullptr;
    }
}

bool Pinsel::Compose::beginUnit(void* context, Pinsel* engine, bool withMask)
{
    FBitmap::UndoBase* undo = makeUndo(engine, withMask);
    // Without its unit the stroke could not be taken back: it paints nothing.
    if (!undo && destination(engine))
        return false;
    try {
        engine->beginUndoGroup(context);
    } catch (...) {
        delete undo;
        throw;
    }
    if (!undo)
        return true;
    // A unit that cannot be listed is deleted by addUndo before any node
    // records into it.
    engine->addUndo(undo);
    if (!engine->pending)
        return true;
    setUndoRecorder(engine, undo);
    engine->currentUndo = undo;
    return true;
}

void Pinsel::Compose::endApply(void*, Pinsel* engine)
{
    // The recorder goes first: the list may be handed on below.
    engine->currentUndo = nullptr;
    setUndoRecorder(engine, nullptr);
    if (engine->penStrokeEnds)
        engine->closeStrokeUndoLevel();
    else
        engine->closeUndoLevel();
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
