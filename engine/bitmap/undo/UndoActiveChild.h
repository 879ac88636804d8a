#pragma once
// Nodes put on or taken off the root's active-node list, and moves of the
// active nodes.
#include "engine/bitmap/UndoBase.h"
#include "engine/tiles/Array.h"

namespace QV {

class FBitmap::UndoActiveChild : public FBitmap::UndoBase {
public:
    // listed: the nodes are on the root's list at present.
    UndoActiveChild(FBitmapRoot* root, FBitmap* node, bool listed);
    UndoActiveChild(FBitmapRoot* root, const Array<FBitmap*>& nodes, bool listed);

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override { nodes.clear(); }
    int memorySize() override { return 28; }

    FBitmapRoot* root;
    Array<FBitmap*> nodes;   // not owned
    uint8_t listed;

private:
    void takeOff();
    void putOn();
};

class FBitmap::UndoActiveChildMove : public FBitmap::UndoBase {
public:
    // The active nodes were just moved by (dx, dy); the visible ones among
    // them are the nodes the move moved, and only they move again.
    UndoActiveChildMove(FBitmapRoot* root, int dx, int dy);

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 16; }
    MergeKind mergeKind() const override { return MergeKind::ActiveChildMove; }

    FBitmapRoot* root;
    int32_t dx;   // the last move applied to the nodes
    int32_t dy;
    Array<FBitmap*> moved;   // not owned
};

} // namespace QV
