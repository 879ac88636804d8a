#pragma once
// The dialogs of one numeric field: a slider, its edit box, the preview
// check box and the defaults button, previewing at once.
#include <cstdint>

#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"

template <class Record, int SliderId, int EditId, int EditLimit, int32_t Record::*Field>
class OneSliderDialog : public FilterRecordDialog<Record> {
public:
    OneSliderDialog(UINT templateId, CWnd* parent)
        : FilterRecordDialog<Record>(templateId, parent, false),
          pair(SliderId, EditId, EditLimit, &(FilterRecordDialog<Record>::current().*Field), Record::kMin,
               Record::kMax)
    {
    }

    void DoDataExchange(CDataExchange* dx) override
    {
        CFilterDialog::DoDataExchange(dx);
        slider.bind(dx, SliderId);
    }
    bool OnInitDialog() override
    {
        CFilterDialog::OnInitDialog();
        // Writing the edit runs its change handler, which brings a stored
        // value into range.
        pair.init(*this, slider);
        return true;
    }

    FilterSlider slider;
    SliderEditPair pair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override
    {
        return pair.onNotify(*this, slider, hdr, [this] { this->UpdatePreview(); });
    }
    void OnEditChanged(UINT id) override
    {
        pair.onEditChange(*this, slider, id, [this] { this->UpdatePreview(); });
    }
    void OnDefaults() override
    {
        this->current() = Record::defaults();
        this->lastPreviewed().tag = 0;
        pair.refresh(*this, slider);
    }
};
