/*
 * Carries previews and restores into a layer's filter and turns a dialog's result into the
 * editor's answer.
 */
#include "ui/color/adjust/BlockLayerEditor.h"

#include <mutex>

#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "ui/books/layers/AdjustmentEditing.h"

void writeAdjustmentLayer(QV::FBitmapFilterPixBlk* layer, const std::function<void()>& write)
{
    // Without a lock the write still runs. The lock is released before the layer is invalidated,
    // so the repaint request is made outside it.
    if (std::mutex* lock = tv::books::layers::adjustmentEditLock()) {
        std::lock_guard<std::mutex> hold(*lock);
        write();
    } else {
        write();
    }
    if (layer)
        layer->invalidateAll(true);
}

int closeAdjustmentEdit(INT_PTR result, QV::FBitmapFilterPixBlk* layer, const std::function<void()>& restore)
{
    if (result == IDOK)
        return kEditOk;
    writeAdjustmentLayer(layer, restore);
    return kEditCancelled;
}
