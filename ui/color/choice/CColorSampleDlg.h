#pragma once
// The colour choice dialog's swatches: a read-only copy of the plain
// colours of the user's collection; a click shows the colour in the
// dialog's picker without making it the start colour.
#include "ui/color/box/SampleCellsDialog.h"

class CColorPickerDlg;

class CColorSampleDlg : public SampleCellsDialog {
    FW_MESSAGE_MAP(CColorSampleDlg, SampleCellsDialog);

public:
    static constexpr UINT kTemplate = 617;

    CColorSampleDlg() : SampleCellsDialog(kTemplate, {243, 2, 0, 20, 21}) {}

    // The collection copied from (not owned; may be null) and the picker
    // the clicks go to; both before Create.
    void SetCollection(const tvcolor::SampleList* list) { collection_ = list; }
    void SetPicker(CColorPickerDlg* picker) { picker_ = picker; }

    bool OnInitDialog() override;
    void OnCellClick(NMHDR* nm, LRESULT* result);

private:
    const tvcolor::SampleList* collection_ = nullptr;
    CColorPickerDlg* picker_ = nullptr;
};
