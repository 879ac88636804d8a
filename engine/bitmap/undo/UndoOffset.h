#pragma once
// The offset of one node; the selection's form also redraws the document.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class FBitmap::UndoOffset : public FBitmap::UndoBase {
public:
    // previous: the offset the node had before the move just made.
    UndoOffset(FBitmap* node, const Point& previous) : node(node), x(previous.x), y(previous.y) {}

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 28; }

    FBitmap* node;
    int32_t x;   // the offset that is not the node's at present
    int32_t y;
};

class FBitmap::UndoOffsetSelection : public FBitmap::UndoOffset {
public:
    using UndoOffset::UndoOffset;

    void apply(bool redraw) override;
    MergeKind mergeKind() const override { return MergeKind::OffsetSelection; }
};

} // namespace QV
