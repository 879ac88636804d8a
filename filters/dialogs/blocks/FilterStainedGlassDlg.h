#pragma once
// The stained-glass dialog: cell size and border ratio by slider and edit,
// and the jitter check box.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/StainedGlassRecord.h"

class FilterStainedGlassDlg : public FilterRecordDialog<QV::FilterStainedGlassParam> {
    FW_MESSAGE_MAP(FilterStainedGlassDlg, FilterRecordDialog<QV::FilterStainedGlassParam>);

public:
    explicit FilterStainedGlassDlg(CWnd* parent = nullptr);
    ~FilterStainedGlassDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnJitter();

    FilterSlider sizeSlider, ratioSlider;
    SliderEditPair sizePair, ratioPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
