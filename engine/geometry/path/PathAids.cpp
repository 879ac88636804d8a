#include "engine/geometry/path/PathAids.h"

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathUndo.h"

namespace QV::FStroke {

void AidEditCopy::run(Drafter& d)
{
    d.editCopy();
    finished = 1;
}

void AidEditDup::run(Drafter& d)
{
    d.editDup(context, true);
    finished = 1;
}

void AidEditClear::run(Drafter& d)
{
    d.editClear(context, true);
    finished = 1;
}

void AidEditCut::run(Drafter& d)
{
    d.editCut(context, true);
    finished = 1;
}

void AidEditPaste::run(Drafter& d)
{
    d.editPaste(context, true);
    finished = 1;
}

void AidEditSelectAll::run(Drafter& d)
{
    d.selectAll(context, true);
    finished = 1;
}

void AidEditSelectOff::run(Drafter& d)
{
    d.selectNone(context, true);
    finished = 1;
}

AidMove::AidMove(void* ctx, const TmpPoint<float>& by) : offset(by) { context = ctx; }

void AidMove::run(Drafter& d)
{
    d.moveSelection(context, offset, true);
    finished = 1;
}

void AidModify::run(Drafter& d)
{
    if (d.basis) {
        Drafter::UndoGroup group(d, context);
        // Room first: the change must not happen without its record.
        d.openUndo->items.reserve(1);
        d.pushUndo(d.basis->transform(true, flipX, flipY, scaleX, scaleY, angle, nullptr, nullptr, true));
    }
    finished = 1;
}

} // namespace QV::FStroke
