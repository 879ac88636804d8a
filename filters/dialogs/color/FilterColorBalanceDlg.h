#pragma once
// The colour balance dialog: a tonal range and its three colour pairs. The
// dialog keeps one triple per range; the record carries the range in force
// and its triple. Shared by the menu command and the adjustment-layer
// editor.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/model/ColorBalanceRecord.h"

class FilterColorBalanceDlg : public FilterRecordDialog<QV::FilterColorBalanceParam> {
public:
    explicit FilterColorBalanceDlg(CWnd* parent = nullptr);
    ~FilterColorBalanceDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;

    // The layer's nine values (shadows, midtones, highlights; each
    // cyan-red, magenta-green, yellow-blue), then the record's range's
    // triple into the record.
    void SetRangeValues(const int values[9]);
    void UpdateControls();

    FilterSlider yellowBlueSlider, magentaGreenSlider, cyanRedSlider;
    QV::ColorBalanceTriples triples;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;
    // Another range: its triple into the record and the controls.
    void OnChoiceTaken(UINT) override;

private:
    struct Row {
        int sliderId, editId, component;
        int32_t QV::FilterColorBalanceParam::*field;
        FilterSlider* slider;
    };
    Row rows_[3];
    // While the opening writes the edits: the triples start at 0 and fill
    // only as the user edits.
    bool opening_ = false;
};
