#pragma once
// The specified-colour blur: a radius by edit and slider, the colour by
// the eyedropper, the 300 ms preview. Committed, last-previewed and working
// blocks.
#include <windows.h>

#include "ui/color/adjust/ColourPreviewDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "ui/color/adjust/Eyedropper.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

class ColorSpecifiedDlg : public ColourPreviewDialog<QV::SpecifiedColorParams> {
    FW_MESSAGE_MAP(ColorSpecifiedDlg, ColourPreviewDialog<QV::SpecifiedColorParams>);

public:
    explicit ColorSpecifiedDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The displayed colour at a screen point; black outside the view.
    virtual bool PickScreenColor(int x, int y, COLORREF& out);

    QV::SpecifiedColorParams committed, working;
    bool picking = false;
    FilterSlider radiusSlider;

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    QV::SpecifiedColorParams& stored() override { return committed; }
    const QV::SpecifiedColorParams& edited() const override { return working; }
    bool showsAlready(const QV::SpecifiedColorParams& a, const QV::SpecifiedColorParams& b) const override
    {
        return sameForPreview(a, b);
    }
    // The radius edit is read as typed; nothing is left to check.
    bool editsValid() override { return true; }
    void stopPicking() override { setPicking(false); }
    void commitEdits() override { committed = working; }
    void OnButton(UINT id);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMouseMove(UINT flags, CPoint at);
    void OnLButtonDown(UINT flags, CPoint at);
    void OnRButtonDown(UINT flags, CPoint at);
    void OnDestroyDialog();

private:
    void refresh();
    void setPicking(bool on);
    void pickAt(POINT screen);
    static bool sameForPreview(const QV::SpecifiedColorParams& a, const QV::SpecifiedColorParams& b);

    Eyedropper dropper_;
};
