#include "engine/bitmap/undo/UndoSelection.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

FBitmap::UndoNewSelectionBase::UndoNewSelectionBase(FBitmapRoot* r, int i, bool takeNow) : root(r), index(i)
{
    if (takeNow && slotExists())
        takeOut(false);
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

void FBitmap::UndoNewSelectionBase::takeOut(bool redraw)
{
    FBitmap* c = root->channel(index);
    if (redraw && c)
        root->broadcastToCaches(true);
    if (c) {
        root->detachTree(c);
        c->isChannel = 0;
    }
    root->setChannelSlot(index, nullptr);
    held = c;
    holding = 1;
    root->notify(EvChannelSet, root, nullptr, index, 0, 0);
    if (redraw && c)
        root->broadcastToCaches(true);
}

void FBitmap::UndoNewSelectionBase::putBack(bool redraw)
{
    FBitmap* c = root->channel(index);
    if (redraw && c)
        root->broadcastToCaches(true);
    if (c) {
        root->detachTree(c);
        c->isChannel = 0;
    }
    root->setChannelSlot(index, held);
    if (held) {
        root->attachTree(held);
        held->isChannel = 1;
    }
    FBitmap* put = held;
    held = nullptr;
    holding = 0;
    root->notify(EvChannelSet, root, put, index, 0, 0);
    if (redraw && c)
        root->broadcastToCaches(true);
}

void FBitmap::UndoNewSelectionBase::apply(bool redraw)
{
    if (!slotExists())
        return;
    if (holding)
        putBack(redraw);
    else
        takeOut(redraw);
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
