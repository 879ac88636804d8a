#include <memory>

#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/aids/AidPathTrace.h"

namespace QV {

void Pinsel::AidCalcROP::begin(Pinsel* engine)
{
    struct Finish {
        Aid* a;
        ~Finish() { a->finished = 1; }
    } finish{this};
    if (!source || !targetNode)
        return;
    std::unique_ptr<FBitmap::Undo> unit;
    try {
        unit.reset(new FBitmap::Undo(targetNode, true));
    } catch (const Err&) {
        return;
    }
    PinselUndoLevel level(engine, context);
    engine->reserveUndo(1);
    // The unit is listed also when the merge fails part way: what it
    // changed keeps its undo.
    struct Recording {
        Pinsel* engine;
        FBitmap* node;
        FBitmap::UndoBase* previous;
        std::unique_ptr<FBitmap::Undo>& unit;
        ~Recording()
        {
            node->undoRecorder = previous;
            // Runs while a failed merge unwinds too; a unit the list cannot
            // take is deleted by addUndo.
            try {
                engine->addUndo(unit.release());
            } catch (...) {
            }
        }
    } recording{engine, targetNode, targetNode->undoRecorder, unit};
    targetNode->undoRecorder = unit.get();
    const Array<FBitmap*> none;
    targetNode->mergeFrom(mode, source, masks ? *masks : none, true, true, false, nullptr);
}

} // namespace QV
