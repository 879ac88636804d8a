#pragma once
// The whole content of one node exchanged with a held node.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class FBitmap::UndoSwapContent : public FBitmap::UndoBase {
public:
    // node's content was just exchanged with other's; the unit owns other.
    UndoSwapContent(FBitmap* node, FBitmap* other, bool broadcast = true);
    ~UndoSwapContent() override;

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override;
    int memorySize() override;
    void finish() override;

    FBitmap* node;
    FBitmap* other;   // the content not in node at present; owned
    uint8_t broadcast;
};

} // namespace QV
