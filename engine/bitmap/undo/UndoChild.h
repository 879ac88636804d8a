#pragma once
// A child node added, inserted or removed.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class FBitmap::UndoChildBase : public FBitmap::UndoBase {
public:
    // index < 0 stands for the last child; held: the child is out of the
    // tree and in the unit; owns: the unit deletes a child it holds.
    UndoChildBase(FBitmap* parent, int index, FBitmap* child, bool held, bool owns);
    ~UndoChildBase() override;

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override;
    int memorySize() override;
    void finish() override;

    FBitmap* parent;
    FBitmap* child;   // null while the child is in the tree
    int index;
    uint8_t held;
    uint8_t owns;
};

// A child was appended.
class FBitmap::UndoChildAdd : public FBitmap::UndoChildBase {
public:
    explicit UndoChildAdd(FBitmap* parent) : UndoChildBase(parent, -1, nullptr, false, true) {}
};

// A child was inserted at index.
class FBitmap::UndoChildIns : public FBitmap::UndoChildBase {
public:
    UndoChildIns(FBitmap* parent, int index, bool owns) : UndoChildBase(parent, index, nullptr, false, owns) {}
};

// The child at index was removed and is held.
class FBitmap::UndoChildDel : public FBitmap::UndoChildBase {
public:
    UndoChildDel(FBitmap* parent, int index, FBitmap* child) : UndoChildBase(parent, index, child, true, true) {}
};

} // namespace QV
