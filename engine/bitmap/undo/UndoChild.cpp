/*
 * Moves a child between its parent and the unit: apply puts back a held child, or takes one out
 * when none is held, so successive calls alternate.
 */
#include "engine/bitmap/undo/UndoChild.h"

namespace QV {

FBitmap::UndoChildBase::UndoChildBase(FBitmap* p, int i, FBitmap* c, bool h, bool o)
    : parent(p), child(c), index(i), held(h ? 1 : 0), owns(o ? 1 : 0)
{
}

FBitmap::UndoChildBase::~UndoChildBase()
{
    // A child in the tree is the parent's to delete, so ownership counts only while the unit holds
    // it.
    if (owns && held)
        delete child;
}

void FBitmap::UndoChildBase::apply(bool redraw)
{
    if (held) {
        if (child) {
            // Past the end the child goes last, where it was.
            if (index >= 0 && index < parent->count())
                parent->insertChild(index, child, redraw);
            else
                parent->addChild(child, redraw);
        }
        child = nullptr;
        held = 0;
        return;
    }
    // With three children, index -1 gives position 2; with none it gives -1, and nothing is
    // removed.
    const int position = index < 0 ? parent->count() - 1 : index;
    if (position >= 0 && position < parent->count()) {
        FBitmap* c = (*parent)[position];
        parent->removeChildAt(position, redraw);
        child = c;
    }
    held = 1;
}

void FBitmap::UndoChildBase::discard()
{
    if (owns && held)
        delete child;
    child = nullptr;
    held = 0;
}

int FBitmap::UndoChildBase::memorySize()
{
    return 20 + (owns && held && child ? child->memoryUsage(true) : 0);
}

void FBitmap::UndoChildBase::finish()
{
    if (held)
        packTree(child);
}

} // namespace QV
