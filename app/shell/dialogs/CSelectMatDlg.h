#pragma once
// Matte removal: white or black matte, or fringe removal with a width
// (1..64) and a target colour. Its block is width, mode and colour index.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CSelectMatDlg : public CStateDlg<SelectMatState> {
    FW_MESSAGE_MAP(CSelectMatDlg, CStateDlg<SelectMatState>);

public:
    static constexpr UINT kTemplate = 168;
    enum : UINT { kWhite = 1460, kBlack = 1461, kFringe = 1462, kWidth = 1463, kColor = 1464, kColorLabel = 1465 };

    explicit CSelectMatDlg(CWnd* parent = nullptr) : CStateDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnWhite() { SetMode(0); }
    void OnBlack() { SetMode(1); }
    void OnFringe() { SetMode(2); }
    void OnColorChanged();

private:
    void SetMode(int mode);
};
