#pragma once
// An undo recorder that only notes which tiles it was told about.
#include <set>
#include <utility>

#include "engine/bitmap/UndoBase.h"

namespace QV::geomtest {

class TileLog : public FBitmap::UndoBase {
public:
    void willModifyBlock(int tx, int ty) override { tiles.insert({tx, ty}); }
    void apply(bool) override {}
    void discard() override {}
    int memorySize() override { return 0; }
    std::set<std::pair<int, int>> tiles;
};

} // namespace QV::geomtest
