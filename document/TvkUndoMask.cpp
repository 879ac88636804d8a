/*
 * Moves a layer's mask between the layer and the undo record. Adding and removing share the same
 * detach and attach steps, with undo and redo exchanged. The transparency record holds no bitmap:
 * it exchanges the layer's secondary and mask slots, which makes its undo its own inverse.
 */
#include "document/TvkUndoMask.h"

#include "document/AppHooks.h"
#include "engine/bitmap/FBitmap.h"

TvkUndoMaskAdd::TvkUndoMaskAdd(QV::FBitmap* layer) : layer_(layer) { size = kSize; }

TvkUndoMaskAdd::~TvkUndoMaskAdd() { delete held_; }

void TvkUndoMaskAdd::detachMask()
{
    // The panel is told while the mask is still on the layer; attachMask tells it only after the
    // change.
    if (BookPanelHook* panel = appHooks().bookPanel)
        panel->refreshMaskChannel(layer_);
    QV::FBitmap* mask = layer_->secondary;
    if (!mask)
        return;
    layer_->setSecondary(nullptr, true);
    delete held_;
    held_ = mask;
}

void TvkUndoMaskAdd::attachMask()
{
    if (held_) {
        layer_->setSecondary(held_, true);
        held_ = nullptr;
    }
    if (BookPanelHook* panel = appHooks().bookPanel)
        panel->layerChanged(layer_);
}

void TvkUndoMaskAdd::Undo() { detachMask(); }
void TvkUndoMaskAdd::Redo() { attachMask(); }

TvkUndoMaskDel::TvkUndoMaskDel(QV::FBitmap* layer, QV::FBitmap* removedMask) : TvkUndoMaskAdd(layer)
{
    held_ = removedMask;
    // The removed mask's bytes are counted because the record is what keeps it.
    size = kSize + QV::FBitmap::archiveSize(removedMask, 1);
}

void TvkUndoMaskDel::Undo() { attachMask(); }
void TvkUndoMaskDel::Redo() { detachMask(); }

TvkUndoMaskToOpeque::TvkUndoMaskToOpeque(QV::FBitmap* layer) : layer_(layer) { size = kSize; }

void TvkUndoMaskToOpeque::Undo()
{
    QV::FBitmap* second = layer_->secondary;
    QV::FBitmap* mask = layer_->mask;
    BookPanelHook* panel = appHooks().bookPanel;
    // A null mask means the exchange leaves the layer without a secondary, so the panel is told
    // beforehand, as in detachMask; otherwise it is told afterwards, as in attachMask.
    if (!mask && panel)
        panel->refreshMaskChannel(layer_);
    // Both slots are emptied before either is filled, so that no bitmap sits in both at once.
    layer_->setSecondary(nullptr, false);
    layer_->setMask(nullptr, false);
    layer_->setSecondary(mask, true);
    layer_->setMask(second, true);
    if (mask && panel)
        panel->layerChanged(layer_);
}
