#pragma once
// A change of a document path in the document's undo: it holds the path's
// own undo list and one reference on the path, so that the path outlives
// every step that can still reach it.
#include "engine/bitmap/UndoBase.h"

namespace QV {

class RootPath;

class FBitmap::UndoPath : public FBitmap::UndoBase {
public:
    // Takes the list; retains path.
    UndoPath(UndoBase* pathList, RootPath* path);
    ~UndoPath() override;

    void willModifyBlock(int, int) override {}
    void apply(bool redraw) override;
    void discard() override {}
    int memorySize() override;
    // A later unit of the same path whose list this list accepts.
    bool canMerge(UndoBase* later) override;
    // Takes the later unit's list and deletes the emptied unit; a later unit
    // of another class is left alone.
    void add(UndoBase* later) override;

    UndoBase* list;
    RootPath* path;
};

} // namespace QV
