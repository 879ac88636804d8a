#pragma once
// A document's undo history: a ring of 2,000 slots holding at most 1,999
// records, trimmed to three quarters of the undo memory limit when a push
// passes it. Every ring is listed in the process-wide registry.
#include <cstdint>

class TvkUndoBase;

class UndoRing {
public:
    static constexpr int kSlots = 2000;

    UndoRing();
    ~UndoRing();
    UndoRing(const UndoRing&) = delete;
    UndoRing& operator=(const UndoRing&) = delete;

    // Drops the redo records, then stores the record (null: only the drop).
    void Push(TvkUndoBase* record);
    // 1 when undoable records remain afterwards, 0 otherwise.
    int Undo();
    // 2 when there is nothing to redo, else 1.
    int Redo();
    void TrimToLimit();
    // Drops the redo records, then folds the record into the newest one
    // when it accepts it (the caller then deletes the record).
    bool MergeIntoNewest(TvkUndoBase* record);

    bool empty() const { return oldest == next; }
    int undoableCount() const { return (next - oldest + kSlots) % kSlots; }
    // The newest applied record, or null.
    TvkUndoBase* newest() const { return empty() ? nullptr : slots[prevSlot(next)]; }
    // Drops the redo records.
    void dropRedo();
    // Deletes the oldest undoable record.
    void dropOldest();
    // Everything, undo and redo records alike.
    void clear();

    // Deletes the record at oldest and advances it.
    void dropSlot();

    static int nextSlot(int i) { return i == kSlots - 1 ? 0 : i + 1; }
    static int prevSlot(int i) { return i == 0 ? kSlots - 1 : i - 1; }

    TvkUndoBase* slots[kSlots] = {};
    int64_t totalBytes = 0;
    int oldest = 0;
    int next = 0;
    int redoCount = 0;
};
