#pragma once
// The ちぎり絵風 dialog: the pieces' shape from a list, their size by slider
// and edit, whether sizes vary; the ground is the panel's background
// colour as it was when the dialog opened.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/PatternRecords.h"

class FilterPileupDlg : public FilterRecordDialog<QV::FilterPileupParam> {
    FW_MESSAGE_MAP(FilterPileupDlg, FilterRecordDialog<QV::FilterPileupParam>);

public:
    explicit FilterPileupDlg(CWnd* parent = nullptr);
    ~FilterPileupDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnShapeChanged();
    void OnVary();

    FilterSlider sizeSlider;
    SliderEditPair sizePair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF}, backColour{0, 0, 0, 0xFFFF};

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
