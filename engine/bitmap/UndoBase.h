#pragma once
// A reversible change: apply exchanges the held state with the live one, so
// the same call undoes and redoes.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmap::UndoBase {
public:
    // Units that fold successive steps of one kind into one array.
    enum class MergeKind { None, ActiveChildMove, OffsetSelection };

    UndoBase() = default;
    UndoBase(const UndoBase&) = delete;
    UndoBase& operator=(const UndoBase&) = delete;
    virtual ~UndoBase() = default;

    virtual void willModifyBlock(int tileColumn, int tileRow) = 0;
    virtual void apply(bool redraw) = 0;
    virtual void discard() = 0;
    // Bytes held now; asked again after add and finish.
    virtual int memorySize() = 0;
    virtual bool canMerge(UndoBase*) { return false; }
    virtual void add(UndoBase*) {}
    virtual void finish() {}
    // Whether applying it would change nothing (a stroke that left every
    // sample as it was); such a step is not kept.
    virtual bool changesNothing() { return false; }

    virtual MergeKind mergeKind() const { return MergeKind::None; }
};

} // namespace QV
