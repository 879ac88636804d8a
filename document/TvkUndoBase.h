#pragma once
// An application undo record: one step of a document's undo ring.
#include <cstdint>

#include "engine/tiles/Array.h"

class TvkUndoBase {
public:
    TvkUndoBase();
    TvkUndoBase(const TvkUndoBase&) = delete;
    TvkUndoBase& operator=(const TvkUndoBase&) = delete;
    virtual ~TvkUndoBase() = default;

    virtual void Undo() {}
    // Records whose undo is an exchange are their own inverse.
    virtual void Redo() { Undo(); }
    virtual int64_t Size() { return size; }
    virtual bool CanMerge(TvkUndoBase*) { return false; }
    virtual void Merge(TvkUndoBase*) {}

    // Sequence number from one process-wide counter: older is smaller.
    uint64_t stamp;
    int64_t size = 0;

protected:
    QV::Array<TvkUndoBase*> nested;
};

// Several records as one step.
class TvkUndoArray : public TvkUndoBase {
public:
    ~TvkUndoArray() override;
    void Undo() override;
    void Redo() override;
    int64_t Size() override;
    void append(TvkUndoBase* record);
    // Room for one more, so that the next append cannot fail.
    void reserveOne() { nested.reserve(1); }
    int count() const { return nested.count(); }
};
