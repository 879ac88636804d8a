#include "engine/bitmap/undo/UndoSelection.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

FBitmap::UndoNewSelectionBase::UndoNewSelectionBase(FBitmapRoot* r, int i, bool takeNow) : root(r), index(i)
{
    if (takeNow && slotExists())
        exchange(false);
}

FBitmap::UndoNewSelectionBase::~UndoNewSelectionBase()
{
    if (holding)
        delete held;
}

bool FBitmap::UndoNewSelectionBase::slotExists() const
{
    return root && index >= 0 && index < root->channelCount();
}

void FBitmap::UndoNewSelectionBase::exchange(bool redraw)
{
    FBitmap* present = root->channel(index);
    if (redraw && present)
        root->broadcastToCaches(true);
    if (present) {
        root->detachTree(present);
        present->isChannel = 0;
    }
    FBitmap* put = holding ? held : nullptr;
    // The root's slot setter detaches and attaches as well; doing it twice
    // registers nothing twice.
    root->setChannelSlot(index, put);
    if (put) {
        root->attachTree(put);
        put->isChannel = 1;
    }
    // A node found in the slot while putting back is held in its place
    // rather than lost.
    holding = holding && !present ? 0 : 1;
    held = present;
    root->notify(EvChannelSet, root, put, index, 0, 0);
    if (redraw && present)
        root->broadcastToCaches(true);
}

void FBitmap::UndoNewSelectionBase::apply(bool redraw)
{
    if (slotExists())
        exchange(redraw);
}

void FBitmap::UndoNewSelectionBase::discard()
{
    if (holding)
        delete held;
    held = nullptr;
    holding = 0;
}

void FBitmap::UndoNewSelectionBase::finish()
{
    if (holding)
        packTree(held);
}

void FBitmap::UndoRevSelection::apply(bool redraw)
{
    if (FBitmap* s = root->channel(index))
        s->invert(redraw);
}

} // namespace QV
