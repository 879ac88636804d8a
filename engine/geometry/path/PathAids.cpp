/*
 * Carries out one-shot edits: run calls the drafter and then sets finished, so that startAid can
 * end and free the aid straight away. If the edit throws, finished is not set and startAid ends
 * the aid on its error path. Edits run through runRecorded make an undo step; copying does not.
 */
#include "engine/geometry/path/PathAids.h"

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathUndo.h"

namespace QV::FStroke {

namespace {

// One recorded edit of the drafter on the aid's context; the aid is done.
void runRecorded(Aid& aid, Drafter& d, void (Drafter::*edit)(void*, bool))
{
    (d.*edit)(aid.context, true);
    aid.finished = 1;
}

} // namespace

void AidEditCopy::run(Drafter& d)
{
    d.editCopy();
    finished = 1;
}

void AidEditDup::run(Drafter& d) { runRecorded(*this, d, &Drafter::editDup); }

void AidEditClear::run(Drafter& d) { runRecorded(*this, d, &Drafter::editClear); }

void AidEditCut::run(Drafter& d) { runRecorded(*this, d, &Drafter::editCut); }

void AidEditPaste::run(Drafter& d) { runRecorded(*this, d, &Drafter::editPaste); }

void AidEditSelectAll::run(Drafter& d) { runRecorded(*this, d, &Drafter::selectAll); }

void AidEditSelectOff::run(Drafter& d) { runRecorded(*this, d, &Drafter::selectNone); }

AidMove::AidMove(void* ctx, const TmpPoint<float>& by) : offset(by) { context = ctx; }

void AidMove::run(Drafter& d)
{
    d.moveSelection(context, offset, true);
    finished = 1;
}

void AidModify::run(Drafter& d)
{
    if (d.basis) {
        // An open group guarantees that openUndo is not null below. It closes at the end of this
        // block, before finished is set.
        Drafter::UndoGroup group(d, context);
        // Room first: the change must not happen without its record.
        d.openUndo->items.reserve(1);
        d.pushUndo(d.basis->transform(true, flipX, flipY, scaleX, scaleY, angle, nullptr, nullptr, true));
    }
    finished = 1;
}

} // namespace QV::FStroke
