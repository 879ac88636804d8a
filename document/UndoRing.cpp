/*
 * Holds a document's applied and undone records in one circular array with a running byte total.
 * Applied records run from oldest up to next, and undone ones follow from next for redoCount
 * slots, so undo and redo just move next across the border. A push or a merge first drops the
 * undone records. Equal oldest and next mean empty, which is why one slot has to stay free. The
 * ring owns what it stores, while a record merged into the newest stays with the caller.
 */
#include "document/UndoRing.h"

#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/TvkUndoBase.h"
#include "document/UndoRegistry.h"

namespace {

// The wait cursor for the length of a record's undo or redo.
class UndoWaitCursor {
public:
    UndoWaitCursor()
    {
        if (CursorHook* c = appHooks().cursor)
            c->showWait();
    }
    UndoWaitCursor(const UndoWaitCursor&) = delete;
    UndoWaitCursor& operator=(const UndoWaitCursor&) = delete;
    ~UndoWaitCursor()
    {
        if (CursorHook* c = appHooks().cursor)
            c->showArrow();
    }
};

// One undo or redo of the record under the wait cursor: the change of its
// size is counted however the step ends; a failing step is undone with
// onFailure before it goes on.
template <class Step, class OnFailure>
void undoRingStep(int64_t& totalBytes, TvkUndoBase* r, Step step, OnFailure onFailure)
{
    UndoWaitCursor wait;
    const int64_t before = r->Size();
    try {
        step();
    } catch (...) {
        totalBytes += r->Size() - before;
        onFailure();
        throw;
    }
    totalBytes += r->Size() - before;
}

} // namespace

UndoRing::UndoRing() { registerUndoRing(this); }

UndoRing::~UndoRing()
{
    clear();
    unregisterUndoRing(this);
}

void UndoRing::clear()
{
    // Next is moved past the undone records so that the backward walk below deletes them along
    // with the applied ones.
    for (int i = 0; i < redoCount; ++i)
        next = nextSlot(next);
    redoCount = 0;
    while (next != oldest) {
        next = prevSlot(next);
        TvkUndoBase* r = slots[next];
        slots[next] = nullptr;
        if (r) {
            totalBytes -= r->Size();
            delete r;
        }
    }
    totalBytes = 0;
}

void UndoRing::dropRedo()
{
    int slot = next;
    for (int i = 0; i < redoCount; ++i) {
        TvkUndoBase* r = slots[slot];
        slots[slot] = nullptr;
        if (r) {
            totalBytes -= r->Size();
            delete r;
        }
        slot = nextSlot(slot);
    }
    redoCount = 0;
}

void UndoRing::dropOldest()
{
    if (empty())
        return;
    dropSlot();
}

void UndoRing::dropSlot()
{
    TvkUndoBase* r = slots[oldest];
    slots[oldest] = nullptr;
    oldest = nextSlot(oldest);
    if (r) {
        totalBytes -= r->Size();
        delete r;
    }
}

void UndoRing::Push(TvkUndoBase* record)
{
    dropRedo();
    if (!record)
        return;
    slots[next] = record;
    totalBytes += record->Size();
    next = nextSlot(next);
    // Next has caught up with oldest: the oldest record goes, or the full ring would read as
    // empty.
    if (next == oldest)
        dropSlot();
    TrimToLimit();
}

void UndoRing::TrimToLimit()
{
    const int64_t limit = appGlobals().undoLimitBytes();
    if (totalBytes <= limit)
        return;
    // Trimming starts only above the limit but then goes on to three quarters of it. With a limit
    // of 1200, a total of 1300 is cut to 900 or less, as 900 * 4 / 3 is 1200. The newest applied
    // record stays even if it alone is larger.
    while (totalBytes * 4 / 3 > limit && undoableCount() >= 2) {
        // Undone records count in the total too; they all go in the first round, together with the
        // oldest applied one.
        dropRedo();
        dropOldest();
    }
}

int UndoRing::Undo()
{
    if (empty())
        return 0;
    next = prevSlot(next);
    TvkUndoBase* r = slots[next];
    // Next already stands on the record while it runs; if it throws, next moves back and the
    // record still counts as applied.
    undoRingStep(totalBytes, r, [&] { r->Undo(); }, [&] { next = nextSlot(next); });
    ++redoCount;
    // Tells whether another undo is possible, not whether this one ran: undoing the only record
    // gives 0.
    return empty() ? 0 : 1;
}

int UndoRing::Redo()
{
    if (redoCount == 0)
        return 2;
    TvkUndoBase* r = slots[next];
    // Next and redoCount change only after success, so a throwing redo has nothing to put back.
    undoRingStep(totalBytes, r, [&] { r->Redo(); }, [] {});
    --redoCount;
    next = nextSlot(next);
    return 1;
}

bool UndoRing::MergeIntoNewest(TvkUndoBase* record)
{
    // The redo records are gone even when the merge is then refused.
    dropRedo();
    TvkUndoBase* top = newest();
    if (!top || !record || !top->CanMerge(record))
        return false;
    const int64_t before = top->Size();
    top->Merge(record);
    totalBytes += top->Size() - before;
    TrimToLimit();
    return true;
}
