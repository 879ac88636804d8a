/*
 * Wraps one engine undo unit, owned by the record, and undoes and redoes it through the same apply
 * call.
 */
#include "document/TvkUndoDraw.h"

TvkUndoDraw::TvkUndoDraw(QV::FBitmap::UndoBase* unit) : unit_(unit)
{
    size = unit_ ? unit_->memorySize() : 0;
}

TvkUndoDraw::~TvkUndoDraw() { delete unit_; }

void TvkUndoDraw::Undo()
{
    if (unit_)
        unit_->apply(true);
}

bool TvkUndoDraw::CanMerge(TvkUndoBase* other)
{
    auto* draw = dynamic_cast<TvkUndoDraw*>(other);
    return unit_ && draw && draw->unit_ && unit_->canMerge(draw->unit_);
}

void TvkUndoDraw::Merge(TvkUndoBase* other)
{
    auto* draw = dynamic_cast<TvkUndoDraw*>(other);
    if (!draw || !draw->unit_)
        return;
    // CanMerge must have accepted the pair first, since unit_ is used here without a null test.
    unit_->add(draw->unit_);
    // Cleared so that the other record's destructor does not delete the unit just handed over.
    draw->unit_ = nullptr;
    draw->size = 0;
    size = unit_->memorySize();
}
