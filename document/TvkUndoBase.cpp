/*
 * Stamps each undo record at construction and lets several records act as one step, which owns its
 * parts and deletes them with itself.
 */
#include "document/TvkUndoBase.h"

#include <atomic>

namespace {

std::atomic<uint64_t> undoStampCounter{0};

} // namespace

TvkUndoBase::TvkUndoBase() : stamp(++undoStampCounter) {}

TvkUndoArray::~TvkUndoArray()
{
    for (int i = 0; i < nested.count(); ++i)
        delete nested[i];
}

void TvkUndoArray::Undo()
{
    // Newest first, since a later record builds on the state the earlier ones left.
    for (int i = nested.count() - 1; i >= 0; --i)
        nested[i]->Undo();
}

void TvkUndoArray::Redo()
{
    for (int i = 0; i < nested.count(); ++i)
        nested[i]->Redo();
}

int64_t TvkUndoArray::Size()
{
    int64_t total = 0;
    for (int i = 0; i < nested.count(); ++i)
        total += nested[i]->Size();
    return total;
}

void TvkUndoArray::append(TvkUndoBase* record)
{
    try {
        // Ownership passes in with the call, so a record that cannot be stored is deleted before
        // the exception goes on.
        nested.add(record);
    } catch (...) {
        delete record;
        throw;
    }
}
