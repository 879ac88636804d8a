/*
 * Passes the path drafter's requests on to the engine it points to. Cursor, capture and status
 * calls are forwarded at once, with path-edit cursor kinds translated to the engine's numbers.
 * Finished path edits arrive at commitUndo, which owns the list from that moment, wraps it in one
 * undo unit and adds it inside a group.
 */
#include "engine/tools/Drafter.h"

#include <memory>

#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoPath.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/tools/Info.h"

namespace QV {

void Pinsel::Drafter::setCursor(int kind)
{
    switch (kind) {
    case 0:
    case 1: engine->setCursorKind(0, CursorTool); break;
    case 2: engine->setCursorKind(1026, CursorTool); break;
    case 3: engine->setCursorKind(1027, CursorTool); break;
    case 4: engine->setCursorKind(1028, CursorTool); break;
    case 5: engine->setCursorKind(1029, CursorTool); break;
    default: break;
    }
}

void Pinsel::Drafter::commitUndo(void* context, FStroke::UndoAry* list)
{
    std::unique_ptr<FStroke::UndoAry> held(list);
    if (!list)
        return;
    engine->beginUndoGroup(context);
    try {
        // held keeps the list until the unit exists, so a throw while building it still frees the
        // edits; a null list has already returned without opening a group.
        auto* unit = new FBitmap::UndoPath(held.get(), basis);
        held.release();
        engine->addUndo(unit);
    } catch (...) {
        // Closes the level on failure too, keeping it paired with beginUndoGroup.
        engine->closeUndoLevel();
        throw;
    }
    engine->closeUndoLevel();
}

void Pinsel::Drafter::captureMouse(void* context) { engine->captureMouse(context, engine); }
void Pinsel::Drafter::releaseMouse(void* context) { engine->releaseMouse(context, engine); }
void Pinsel::Drafter::pressHook() { engine->clearInfo(); }
void Pinsel::Drafter::showInfo(PinselInfo* info) { engine->addInfo(info); }
void Pinsel::Drafter::showPointInfo(const TmpPoint<float>& p, int kind) { engine->showPointInfo(p, kind); }
void Pinsel::Drafter::showPoint(const TmpPoint<float>& p) { engine->showPointInfo(p, PinselInfo::KindPoint); }
void Pinsel::Drafter::showDistance(const TmpPoint<float>& v) { engine->addInfo(new InfoDist(v)); }

} // namespace QV
