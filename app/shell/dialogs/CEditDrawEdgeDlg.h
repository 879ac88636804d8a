#pragma once
// The border dialog: line width (1..16), its position on the selection
// edge, opacity, blend mode and transparency protection. Its block is the
// 20-byte border record.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/OpacityBlendDlg.h"

class CEditDrawEdgeDlg : public OpacityBlendDlg<EditDrawEdgeState> {
    FW_MESSAGE_MAP(CEditDrawEdgeDlg, OpacityBlendDlg<EditDrawEdgeState>);

public:
    static constexpr UINT kTemplate = 167;
    enum : UINT { kWidth = 1530, kPosition = 1531, kOpacity = 1532, kSlider = 1533, kBlend = 1534, kProtect = 1535 };

    static constexpr const char* kPositionTexts[] = {"中心", "内側", "外側"};

    explicit CEditDrawEdgeDlg(CWnd* parent = nullptr)
        : OpacityBlendDlg(kTemplate, parent, {kSlider, kOpacity, kBlend, kProtect},
                          {kPosition, kPositionTexts, &EditDrawEdgeState::position})
    {
    }

    void DoDataExchange(CDataExchange* dx) override;
};
