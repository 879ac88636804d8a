#pragma once
// The fill dialog (Edit > fill, fill path): colour, opacity, blend mode and
// whether transparent parts are kept. Its block is the 16-byte fill record.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/OpacityBlendDlg.h"

class CEditPaintDlg : public OpacityBlendDlg<EditPaintState> {
    FW_MESSAGE_MAP(CEditPaintDlg, OpacityBlendDlg<EditPaintState>);

public:
    static constexpr UINT kTemplate = 166;
    enum : UINT { kColor = 1520, kSlider = 1521, kOpacity = 1522, kBlend = 1523, kProtect = 1524 };

    static constexpr const char* kColorTexts[] = {"描画色", "背景色"};

    explicit CEditPaintDlg(CWnd* parent = nullptr)
        : OpacityBlendDlg(kTemplate, parent, {kSlider, kOpacity, kBlend, kProtect},
                          {kColor, kColorTexts, &EditPaintState::colorChoice})
    {
    }
};
