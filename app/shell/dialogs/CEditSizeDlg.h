#pragma once
// Document > image size: the new canvas size and the anchor the old
// canvas keeps.
#include "document/dialogs/SizeDialogStates.h"
#include "app/shell/dialogs/CSizeStateDlg.h"

class CEditSizeDlg : public CSizeStateDlg<CEditSizeDlg, EditSizeState> {
    FW_MESSAGE_MAP(CEditSizeDlg, CSizeStateDlg);

public:
    static constexpr UINT kTemplate = 158;
    enum : int {
        kWidth = 1502,
        kHeight = 1503,
        kWidthUnit = 1504,
        kHeightUnit = 1505,
        kFirstAnchor = 1506,   // 1506..1514 top left to bottom right
        kLastAnchor = 1514,
        kCurrentPanel = 1515,
        kCurrentValues = 1517,   // inside the panel, beside its labels
        kChangedText = 1516,
    };

    explicit CEditSizeDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    EditSizeState State() const;
    void FromState(const EditSizeState& s);
    int anchor = 0;
    // The document's size as the dialog opened, for the current-size panel.
    int currentWidth = 640, currentHeight = 480;

protected:
    void Refresh() override;
};
