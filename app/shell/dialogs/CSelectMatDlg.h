#pragma once
// Matte removal: white or black matte, or fringe removal with a width
// (1..64) and a target colour. Its block is width, mode and colour index.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CSelectMatDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CSelectMatDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 168;
    enum : UINT { kWhite = 1460, kBlack = 1461, kFringe = 1462, kWidth = 1463, kColor = 1464, kColorLabel = 1465 };

    explicit CSelectMatDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnWhite() { SetMode(0); }
    void OnBlack() { SetMode(1); }
    void OnFringe() { SetMode(2); }
    void OnColorChanged();
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    SelectMatState state;

private:
    void SetMode(int mode);
};
