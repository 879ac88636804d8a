/*
 * Undoes and redoes by the same exchange of a node's content with a held node that the unit owns.
 */
#include "engine/bitmap/undo/UndoSwapContent.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

FBitmap::UndoSwapContent::UndoSwapContent(FBitmap* n, FBitmap* o, bool b) : node(n), other(o), broadcast(b ? 1 : 0) {}

FBitmap::UndoSwapContent::~UndoSwapContent() { delete other; }

void FBitmap::UndoSwapContent::apply(bool)
{
    if (other)
        node->swapContent(other, true);
    if (broadcast && node->root)
        node->root->broadcastToCaches(true);
}

void FBitmap::UndoSwapContent::discard()
{
    delete other;
    // Nulled so that the destructor does not delete it again and apply skips the swap.
    other = nullptr;
}

int FBitmap::UndoSwapContent::memorySize() { return other ? other->memoryUsage(true) : 0; }

void FBitmap::UndoSwapContent::finish() { packTree(other); }

} // namespace QV
