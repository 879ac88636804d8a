#pragma once
// The selection border's outside and inside widths (0..100 each). Its
// block is the two widths.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CSelectEdgeDlg : public CStateDlg<SelectEdgeState> {
public:
    static constexpr UINT kTemplate = 154;
    enum : UINT { kOutside = 1440, kInside = 1441 };

    explicit CSelectEdgeDlg(CWnd* parent = nullptr) : CStateDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
};
