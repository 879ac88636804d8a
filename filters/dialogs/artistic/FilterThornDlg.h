#pragma once
// The 尖る dialog: cell size and strength by slider and edit, and the
// direction from a list.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/ReliefRecords.h"

class FilterThornDlg : public FilterRecordDialog<QV::FilterThornParam> {
    FW_MESSAGE_MAP(FilterThornDlg, FilterRecordDialog<QV::FilterThornParam>);

public:
    explicit FilterThornDlg(CWnd* parent = nullptr);
    ~FilterThornDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnDirectionChanged();

    FilterSlider sizeSlider, strengthSlider;
    SliderEditPair sizePair, strengthPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void selectDirection();
};
