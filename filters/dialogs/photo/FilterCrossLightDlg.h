#pragma once
// The cross light dialog: size, type and brightness, the rays and colour
// lists, and the brightness band on a two-thumb slider whose edits limit
// each other. It carries the drawing colour current when the command
// started.
#include <vector>

#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/LightRecords.h"

class FilterCrossLightDlg : public FilterRecordDialog<QV::FilterCrossLightParam> {
    FW_MESSAGE_MAP(FilterCrossLightDlg, FilterRecordDialog<QV::FilterCrossLightParam>);

public:
    explicit FilterCrossLightDlg(CWnd* parent = nullptr);
    ~FilterCrossLightDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;
    void UpdateControls();

    FilterSlider sizeSlider, typeSlider, brightnessSlider, thresholdSlider;
    std::vector<SliderEditPair> pairs;
    // Red, green, blue of the drawing colour; opaque.
    uint16_t drawColour[3] = {0, 0, 0};

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void setThumbs();
};
