#pragma once
// The About box: the program's picture; a click anywhere closes it.
#include "framework/Dialog.h"

class CTarvAboutDlg : public CDialog {
    FW_MESSAGE_MAP(CTarvAboutDlg, CDialog);

public:
    static constexpr UINT kTemplate = 100;
    static constexpr UINT kBitmap = 102;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 280;

    explicit CTarvAboutDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

    bool OnInitDialog() override;
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint at);
};
