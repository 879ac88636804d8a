#pragma once
// Change hue: one colour picked from the image replaced by another, made
// transparent, or transparency filled with a colour, within a tolerance.
// Committed, last-previewed and working blocks; the eyedropper picks either
// colour from the view.
#include <windows.h>

#include "ui/color/adjust/ColourPreviewDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/SliderRows.h"
#include "ui/color/adjust/Eyedropper.h"
#include "ui/color/adjust/HueBlocks.h"

class ColorChangeHueDlg : public ColourPreviewDialog<QV::HueReplaceParams> {
    FW_MESSAGE_MAP(ColorChangeHueDlg, ColourPreviewDialog<QV::HueReplaceParams>);

public:
    enum Picking : int { NotPicking = 0, PickingSource = 1, PickingTarget = 2 };

    explicit ColorChangeHueDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    // The displayed colour at a screen point; black outside the view.
    virtual bool PickScreenColor(int x, int y, COLORREF& out);

    QV::HueReplaceParams committed, working;
    int picking = NotPicking;
    FilterSlider toleranceSlider, hueSlider, satSlider, lightSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    QV::HueReplaceParams& stored() override { return committed; }
    const QV::HueReplaceParams& edited() const override { return working; }
    void stopPicking() override { setPicking(NotPicking); }
    void commitEdits() override { committed = working; }
    void OnButton(UINT id);
    void OnModeChanged();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMouseMove(UINT flags, CPoint at);
    void OnLButtonDown(UINT flags, CPoint at);
    void OnRButtonDown(UINT flags, CPoint at);
    void OnDestroyDialog();

private:
    using Row = SliderRow<QV::HueReplaceParams>;
    void refreshControls();
    void applyEnabling();
    void setPicking(int state);
    void pickAt(POINT screen);
    void repaint(int id);

    Row rows_[4];
    Eyedropper dropper_;
    // While the dialog writes its own edits.
    bool writing_ = false;
};
