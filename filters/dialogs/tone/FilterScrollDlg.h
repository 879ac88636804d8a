#pragma once
// The scroll dialog: the two shifts, the background list, and the command
// panel's colours copied into the record whenever it opens.
#include "engine/tiles/Color16.h"
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterScrollDlg : public FilterRecordDialog<QV::FilterScrollParam> {
public:
    explicit FilterScrollDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override;

    // The colours the next opening copies, red, green, blue, 65535.
    uint16_t drawColour[4] = {0, 0, 0, 0xFFFF};
    uint16_t backColour[4] = {0, 0, 0, 0xFFFF};

protected:
    void OnEditChanged(UINT id) override;
    void OnDefaults() override;

private:
    void writeControls();
};
