#pragma once
// The tile dialog: size and moving width by slider and edit, shape and
// background lists. It carries the command panel's colours of the moment
// the command was made, and writes them into the record as it opens.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterTileDlg : public FilterRecordDialog<QV::FilterTileParam> {
    FW_MESSAGE_MAP(FilterTileDlg, FilterRecordDialog<QV::FilterTileParam>);

public:
    explicit FilterTileDlg(CWnd* parent = nullptr);
    ~FilterTileDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void OnShapeChanged();
    void OnBackgroundChanged();

    FilterSlider sizeSlider, movingSlider;
    SliderEditPair sizePair, movingPair;
    QV::Color16 drawColour{0, 0, 0, 0xFFFF};
    QV::Color16 backColour{0, 0, 0, 0xFFFF};

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
};
