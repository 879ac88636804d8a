#pragma once
// A saved selection put into or taken out of a selection slot of the
// root, or inverted.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class FBitmap::UndoNewSelectionBase : public FBitmap::UndoBase {
public:
    // With takeNow the selection in the slot is taken out at once and held.
    UndoNewSelectionBase(FBitmapRoot* root, int index, bool takeNow);
    ~UndoNewSelectionBase() override;

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override;
    int memorySize() override { return 20; }
    void finish() override;

    FBitmapRoot* root;
    int index;
    FBitmap* held = nullptr;   // owned while holding
    uint8_t holding = 0;       // 1: the held node is out of the slot and in the unit

private:
    bool slotExists() const;
    // Holding: puts the held node into the slot; else takes the slot's
    // node out of the tree and holds it.
    void exchange(bool redraw);
};

// A selection was just put into the slot.
class FBitmap::UndoNewSelection : public FBitmap::UndoNewSelectionBase {
public:
    UndoNewSelection(FBitmapRoot* root, int index) : UndoNewSelectionBase(root, index, false) {}
};

// Takes the slot's selection out and holds it.
class FBitmap::UndoDelSelection : public FBitmap::UndoNewSelectionBase {
public:
    UndoDelSelection(FBitmapRoot* root, int index) : UndoNewSelectionBase(root, index, true) {}
};

// The selection in the slot was just inverted.
class FBitmap::UndoRevSelection : public FBitmap::UndoBase {
public:
    UndoRevSelection(FBitmapRoot* root, int index) : root(root), index(index) {}

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 8; }

    FBitmapRoot* root;
    int index;
};

} // namespace QV
