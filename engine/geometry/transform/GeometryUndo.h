#pragma once
// Undo units of the mirrors and quarter turns. They keep no pixels: each
// application redoes the geometric step that takes the node back.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class FBitmap::UndoRev : public FBitmap::UndoBase {
public:
    UndoRev(FBitmap* node, bool vertical, bool horizontal)
        : node(node), vertical(vertical ? 1 : 0), horizontal(horizontal ? 1 : 0)
    {
    }

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 12; }

    FBitmap* node;
    uint8_t vertical;
    uint8_t horizontal;
};

class FBitmap::UndoRot90 : public FBitmap::UndoBase {
public:
    // turns: the quarter turns clockwise that were applied.
    UndoRot90(FBitmap* node, int turns) : node(node), turns(turns & 3) {}

    void willModifyBlock(int, int) override {}
    // Turns the node back (then forward again on the next call). When the
    // turned copy cannot be made, the node and the unit stay as they were.
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 12; }

    FBitmap* node;
    int32_t turns;
};

// A size (and offset) change of a node without pixels of its own.
class FBitmap::UndoWidthHeight : public FBitmap::UndoBase {
public:
    UndoWidthHeight(FBitmap* node, bool withOffset)
        : node(node), width(node->width), height(node->height), x(node->offset.x), y(node->offset.y),
          offsetFlag(withOffset ? 1 : 0)
    {
    }

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override { return 28; }

    FBitmap* node;
    int32_t width, height, x, y;
    uint8_t offsetFlag;
};

} // namespace QV
