/*
 * Keeps a copy of the pen command's points, units and path flag, and exchanges it with the
 * command's current state each time it is applied.
 */
#include "engine/geometry/path/tools/CmdBezIn.h"

#include <utility>

namespace QV::FStroke {

CmdBezIn::UndoBezIn::UndoBezIn(CmdBezIn* pen)
    : command(pen), prevUnit(pen->prevUnit), newPath(pen->newPath), previewUnit(pen->previewUnit)
{
    for (int i = 0; i < 8; ++i)
        pts[i] = pen->pts[i];
}

CmdBezIn::UndoBezIn::~UndoBezIn()
{
    // Once live is off, command is not touched, neither here nor in apply.
    if (!live)
        return;
    Array<UndoBezIn*>& list = command->liveUndos;
    for (int i = 0; i < list.count(); ++i)
        if (list[i] == this) {
            list.remove(i, 1);
            break;
        }
}

// The direction is ignored: swapping leaves the replaced state in the record, so the next call
// reverses this one.
void CmdBezIn::UndoBezIn::apply(bool)
{
    if (!live)
        return;
    std::swap(prevUnit, command->prevUnit);
    for (int i = 0; i < 8; ++i)
        std::swap(pts[i], command->pts[i]);
    std::swap(newPath, command->newPath);
    std::swap(previewUnit, command->previewUnit);
    command->joinUnit = nullptr;
}

} // namespace QV::FStroke
