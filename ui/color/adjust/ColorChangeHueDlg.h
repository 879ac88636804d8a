#pragma once
// Change hue: one colour picked from the image replaced by another, made
// transparent, or transparency filled with a colour, within a tolerance.
// Committed, last-previewed and working blocks; the eyedropper picks either
// colour from the view.
#include <windows.h>

#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/HueBlocks.h"
#include "ui/color/adjust/PickingColourDialog.h"
#include "ui/color/adjust/SliderRows.h"

class ColorChangeHueDlg : public PickingColourDialog<QV::HueReplaceParams> {
    FW_MESSAGE_MAP(ColorChangeHueDlg, PickingColourDialog<QV::HueReplaceParams>);

public:
    enum Picking : int { NotPicking = 0, PickingSource = 1, PickingTarget = 2 };

    explicit ColorChangeHueDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    int picking = NotPicking;
    FilterSlider toleranceSlider, hueSlider, satSlider, lightSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void stopPicking() override { setPicking(NotPicking); }
    void OnButton(UINT id);
    void OnModeChanged();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnLButtonDown(UINT flags, CPoint at);
    bool isPicking() const override { return picking != NotPicking; }
    void pickAt(POINT screen) override;

private:
    using Row = SliderRow<QV::HueReplaceParams>;
    void refreshControls();
    void applyEnabling();
    void setPicking(int state);
    void repaint(int id);

    Row rows_[4];
    // While the dialog writes its own edits.
    bool writing_ = false;
};
