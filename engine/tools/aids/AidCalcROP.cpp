#include <memory>

#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/PinselUndoRecording.h"
#include "engine/tools/aids/AidPathTrace.h"

namespace QV {

void Pinsel::AidCalcROP::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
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
    PinselUndoRecording recording(engine, targetNode, unit);
    const Array<FBitmap*> none;
    targetNode->mergeFrom(mode, source, masks ? *masks : none, true, true, false, nullptr);
}

} // namespace QV
