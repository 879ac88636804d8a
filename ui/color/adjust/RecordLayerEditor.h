#pragma once
// An adjustment layer's editor on a dialog of records: the editor puts the
// layer's values into the dialog's record, the dialog opens on them, every
// preview is written into the layer's filter and Cancel puts the filter
// back as it was.
#include "ui/color/adjust/BlockLayerEditor.h"

template <class Dlg, class LayerEdit>
class RecordLayerEditor : public Dlg {
public:
    template <class Filter>
    RecordLayerEditor(QV::FBitmapFilterPixBlk* layer, Filter* filter) : layer_(layer), edit_(*filter)
    {
    }

    void ApplyParam(const typename Dlg::Record* r) override
    {
        writeAdjustmentLayer(layer_, [this, r] { edit_.apply(r); });
    }

protected:
    // The dialog on the values put into its record, nothing previewed yet.
    int OpenOnLayer()
    {
        this->lastPreviewed().tag = 0;
        this->RecallParams(false, false);
        return closeAdjustmentEdit(this->DialogModal(), layer_, [this] { edit_.apply(nullptr); });
    }

private:
    QV::FBitmapFilterPixBlk* layer_;

protected:
    LayerEdit edit_;
};
