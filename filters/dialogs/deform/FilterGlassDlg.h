#pragma once
// The ｶﾞﾗｽ風 dialog: a pattern type and up to four slider rows whose labels
// and ranges follow the type; a type change loads the type's values.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/GlassRecord.h"

class FilterGlassDlg : public FilterRecordDialog<QV::FilterGlassParam> {
    FW_MESSAGE_MAP(FilterGlassDlg, FilterRecordDialog<QV::FilterGlassParam>);

public:
    static constexpr int kRows = 4;

    explicit FilterGlassDlg(CWnd* parent = nullptr);
    ~FilterGlassDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnTypeChanged();

    // Hides every row, then shows the current type's with their labels,
    // ranges, values and edit lengths.
    void ShowRows();
    static int labelId(int row) { return IDC_GLASS_ROW1_LABEL + 3 * row; }
    static int editId(int row) { return IDC_GLASS_ROW1_EDIT + 3 * row; }
    static int sliderId(int row) { return IDC_GLASS_ROW1_SLIDER + 3 * row; }

    FilterSlider sliders[kRows];
    SliderEditPair pairs[kRows];

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void selectShownType();
};
