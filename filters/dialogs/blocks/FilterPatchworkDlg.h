#pragma once
// The patchwork dialog: squares or triangles, size, the type list, the
// threshold (only for the brightness and black-and-white types), phase and
// no-variation check boxes.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "resources/BlockDialogIds.h"
#include "filters/dialogs/model/BlockRecords.h"

class FilterPatchworkDlg : public FilterRecordDialog<QV::FilterPatchworkParam> {
    FW_MESSAGE_MAP(FilterPatchworkDlg, FilterRecordDialog<QV::FilterPatchworkParam>);

public:
    explicit FilterPatchworkDlg(CWnd* parent = nullptr);
    ~FilterPatchworkDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnSquares();
    void OnTriangles();
    void OnTypeChanged();
    void OnPhase();
    void OnSteady();

    FilterSlider sizeSlider, thresholdSlider;
    SliderEditPair sizePair, thresholdPair;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void enableThreshold();
};
