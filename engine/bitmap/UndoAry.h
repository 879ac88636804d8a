#pragma once
// The units of one user action, taken back last to first and made again
// first to last.
#include "engine/bitmap/UndoBase.h"
#include "engine/tiles/Array.h"

namespace QV {

class FBitmap::UndoAry : public FBitmap::UndoBase, public Array<FBitmap::UndoBase*> {
public:
    UndoAry() = default;
    ~UndoAry() override;

    // Appends a unit (null is ignored); merges nothing.
    void append(UndoBase* unit);

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override;
    int memorySize() override;
    bool canMerge(UndoBase* later) override;
    void add(UndoBase* later) override;
    void finish() override;
    // When it holds units and every one changes nothing.
    bool changesNothing() override;

    uint8_t direction = 1;
};

// Owns an undo list while an operation builds it; the code that takes the
// list over releases it.
class FBitmap::UndoAryPtr {
public:
    explicit UndoAryPtr(UndoAry* list = nullptr) : list(list) {}
    UndoAryPtr(const UndoAryPtr&) = delete;
    UndoAryPtr& operator=(const UndoAryPtr&) = delete;
    ~UndoAryPtr() { delete list; }

    UndoAry* get() const { return list; }
    UndoAry* operator->() const { return list; }
    UndoAry* release()
    {
        UndoAry* l = list;
        list = nullptr;
        return l;
    }

    UndoAry* list;
};

} // namespace QV
