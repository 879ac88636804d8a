#pragma once
// The beads dialog: size by slider and edit, transparent background and
// keep-texture check boxes.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterBeadDlg : public FilterRecordDialog<QV::FilterBeadParam> {
    FW_MESSAGE_MAP(FilterBeadDlg, FilterRecordDialog<QV::FilterBeadParam>);

public:
    explicit FilterBeadDlg(CWnd* parent = nullptr);
    ~FilterBeadDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTransparent();
    void OnTexture();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void checkBoxes();
};
