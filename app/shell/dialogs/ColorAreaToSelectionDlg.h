#pragma once
// Selects (or, as the removal dialog, deselects) the pixels of a colour
// family, a brightness band or a colour picked from the document window,
// within a tolerance of 0..200. Its block is kind, colour, tolerance and
// the title flag.
#include <memory>

#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"
#include "app/shell/dialogs/FCATSColorComboBox.h"
#include "filters/dialogs/FilterSlider.h"

class ColorAreaToSelectionDlg : public CStateDlg<ColorAreaState> {
    FW_MESSAGE_MAP(ColorAreaToSelectionDlg, CStateDlg<ColorAreaState>);

public:
    static constexpr UINT kTemplate = 164;
    enum : UINT { kRange = 1720, kSlider = 1721, kTolerance = 1722, kSwatch = 1723 };
    static constexpr UINT kDropperCursor = 393;

    explicit ColorAreaToSelectionDlg(CWnd* parent = nullptr) : ColorAreaToSelectionDlg(kTemplate, parent) {}
    ~ColorAreaToSelectionDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy();
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnRangeChanged();
    void OnToleranceChanged();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);

    // Whether a screen point lies over one of the dialog's own controls,
    // where the eyedropper does not pick.
    bool OverControl(POINT screen) const;
    // Takes the colour under a screen point from the active document view.
    void PickAt(POINT screen);
    void PaintSwatch();

    int32_t workingKind = 0;
    int32_t workingColor = 0;
    int32_t workingTolerance = 0;
    FilterSlider slider;
    std::unique_ptr<FCATSColorComboBox> combo;
    bool picking = false;

protected:
    ColorAreaToSelectionDlg(UINT templateId, CWnd* parent) : CStateDlg(templateId, parent) {}

private:
    void StopPicking();
};
