#pragma once
// Document > image resolution: the new pixel size and resolution, with
// the proportions or the pixel size kept.
#include "document/dialogs/SizeDialogStates.h"
#include "app/shell/dialogs/CSizeStateDlg.h"

class CEditSizeDpiDlg : public CSizeStateDlg<CEditSizeDpiDlg, EditSizeDpiState> {
    FW_MESSAGE_MAP(CEditSizeDpiDlg, CSizeStateDlg);

public:
    static constexpr UINT kTemplate = 157;
    enum : int {
        kWidthLabel = 1480,
        kHeightLabel = 1481,
        kWidth = 1483,
        kHeight = 1484,
        kResolution = 1485,
        kWidthUnit = 1486,
        kKeepProportions = 1489,
        kKeepPixelSize = 1490,
        kChangedText = 1491,
        kCurrentPanel = 1492,
        kCurrentValues = 1493,   // inside the panel, beside its labels
        kHeightUnit = 1497,
    };

    explicit CEditSizeDpiDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnResolutionChange();
    void OnKeepProportions();
    void OnKeepPixelSize();

    EditSizeDpiState State() const;
    // Also the starting size the proportions keep to.
    void FromState(const EditSizeDpiState& s);
    int keepProportions = 1, keepPixelSize = 0;
    int startWidth = 640, startHeight = 480;
    int currentDpi = 72;

protected:
    void AfterTyped(bool width) override;
    void Refresh() override;

private:
    void EnableSizeFields();
    // The other axis's pixels in the starting proportions; false without a
    // starting size on this axis.
    bool ScaleOtherAxis(bool fromWidth);
};
