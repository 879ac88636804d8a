// Undo groups: nested opens only count; the outermost close hands a
// non-empty list to pushUndo.
#include "engine/bitmap/UndoAry.h"
#include "engine/tools/Compose.h"
#include "engine/tools/Pinsel.h"

namespace QV {

void Pinsel::beginUndoGroup(void* context)
{
    if (pendingDepth == 0) {
        if (!pending)
            pending = new FBitmap::UndoAry();
        pendingContext = context;
    }
    ++pendingDepth;
}

void Pinsel::addUndo(FBitmap::UndoBase* unit)
{
    if (!unit)
        return;
    auto* list = dynamic_cast<FBitmap::UndoAry*>(unit);
    // Without an open group the unit cannot be recorded.
    if (!pending || (list && list->count() == 0)) {
        delete unit;
        return;
    }
    try {
        pending->append(unit);
    } catch (...) {
        delete unit;
        throw;
    }
}

void Pinsel::reserveUndo(int n)
{
    if (pending)
        pending->reserve(n);
}

FBitmap::UndoAry* Pinsel::endUndoGroup(bool commit)
{
    if (pendingDepth > 0)
        --pendingDepth;
    if (pendingDepth != 0 || !pending)
        return nullptr;
    FBitmap::UndoAry* list = pending;
    pending = nullptr;
    if (list->count() == 0) {
        delete list;
        return nullptr;
    }
    if (!commit)
        return list;
    pushUndo(pendingContext, this, list);
    return nullptr;
}

void Pinsel::closeUndoLevel() { endUndoGroup(true); }

void Pinsel::closeStrokeUndoLevel()
{
    // Decided at the outermost close only, where the list is whole.
    if (pendingDepth == 1 && pending && pending->changesNothing()) {
        delete pending;
        pending = nullptr;
    }
    endUndoGroup(true);
}

void Pinsel::recoverFromError()
{
    if (!pending)
        return;
    // No node may keep recording into a unit that now belongs to the
    // committed list.
    if (strokeCompose)
        strokeCompose->setUndoRecorder(this, nullptr);
    currentUndo = nullptr;
    FBitmap::UndoAry* list = pending;
    pending = nullptr;
    pendingDepth = 0;
    strokeForm = nullptr;
    strokeCompose = nullptr;
    pushUndo(pendingContext, this, list);
}

} // namespace QV
