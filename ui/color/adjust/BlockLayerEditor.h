#pragma once
// An adjustment layer's editor whose dialog takes the layer's values as its
// parameter block: opened on them, every preview written into the layer's
// filter, Cancel puts the filter back as it was.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "ui/color/adjust/HueBlocks.h"

namespace QV {
class FBitmapFilterPixBlk;
}

// What every editor's Edit answers.
enum AdjustmentEditAnswer : int { kEditOk = 1, kEditCancelled = 2 };

// Writes the layer's filter under the document's lock (a compose worker
// never sees half a change), then marks the whole layer changed, which
// repaints the views.
void writeAdjustmentLayer(QV::FBitmapFilterPixBlk* layer, const std::function<void()>& write);
// The editor's answer for the dialog's; any close but OK restores the layer.
int closeAdjustmentEdit(INT_PTR result, QV::FBitmapFilterPixBlk* layer, const std::function<void()>& restore);

template <class Dlg, class Params, class LayerEdit>
class BlockLayerEditor : public Dlg {
public:
    template <class... EditArgs>
    explicit BlockLayerEditor(QV::FBitmapFilterPixBlk* layer, EditArgs&&... args)
        : layer_(layer), edit_(std::forward<EditArgs>(args)...)
    {
    }

    int Edit()
    {
        Params shown;
        edit_.fill(shown);
        uint8_t bytes[Params::kSize];
        QV::encodeBlock(shown, bytes);
        this->SetParam(bytes, sizeof bytes);
        this->RecallParams(false, false);
        return closeAdjustmentEdit(this->DialogModal(), layer_, [this] { edit_.apply(nullptr); });
    }

    void ApplyParam(const Params* p) override
    {
        writeAdjustmentLayer(layer_, [this, p] { edit_.apply(p); });
    }

private:
    QV::FBitmapFilterPixBlk* layer_;
    LayerEdit edit_;
};
