#pragma once
// The grid dialog: the grid's spacing (2 to 100 pixels each way) and
// whether it is shown. Its block is the grid command's 12-byte record.
#include "ui/controls/dialogs/CTarvDialog.h"

class CShowGlidDlg : public CTarvDialog {
public:
    static constexpr UINT kTemplate = 156;
    enum : UINT { kHeight = 1472, kWidth = 1473, kVisible = 1806 };

    explicit CShowGlidDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    int gridWidth = 0;
    int gridHeight = 0;
    int showGrid = 0;
};
