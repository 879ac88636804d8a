/*
 * Forwards apply, size and merging to a path's own undo list.
 */
#include "engine/bitmap/undo/UndoPath.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

FBitmap::UndoPath::UndoPath(UndoBase* pathList, RootPath* p) : list(pathList), path(p)
{
    if (path)
        path->retain();
}

FBitmap::UndoPath::~UndoPath()
{
    // The list refers into the path: it goes first.
    delete list;
    if (path)
        path->release();
}

void FBitmap::UndoPath::apply(bool redraw)
{
    if (list)
        list->apply(redraw);
}

int FBitmap::UndoPath::memorySize() { return list ? list->memorySize() : 0; }

bool FBitmap::UndoPath::canMerge(UndoBase* later)
{
    auto* other = dynamic_cast<UndoPath*>(later);
    return other && other != this && other->path == path && list && other->list && list->canMerge(other->list);
}

void FBitmap::UndoPath::add(UndoBase* later)
{
    auto* other = dynamic_cast<UndoPath*>(later);
    if (!other || other == this || !list)
        return;
    // Neither the path nor the other list is tested here, so canMerge must have accepted the unit
    // first.
    list->add(other->list);
    // The list now belongs to this one; without the null, deleting the unit would delete it too.
    other->list = nullptr;
    delete other;
}

} // namespace QV
