/*
 * Edits a pixel size and a resolution together and keeps pixels, millimetres and the shown text in
 * step. FromState records the starting size and resolution; they feed the current-size panel, and
 * the starting size also gives the ratio for kept proportions. Typed sizes arrive through
 * AfterTyped and resolution edits through OnResolutionChange. OnOK settles the pixels before State
 * is asked for the result.
 */
#include "app/shell/dialogs/CEditSizeDpiDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>

FW_MESSAGES(CEditSizeDpiDlg)
{
    return {
        fw::control(EN_CHANGE, CEditSizeDpiDlg::kResolution, &CEditSizeDpiDlg::OnResolutionChange),
        fw::control(BN_CLICKED, CEditSizeDpiDlg::kKeepProportions, &CEditSizeDpiDlg::OnKeepProportions),
        fw::control(BN_CLICKED, CEditSizeDpiDlg::kKeepPixelSize, &CEditSizeDpiDlg::OnKeepPixelSize),
    };
}

CEditSizeDpiDlg::CEditSizeDpiDlg(CWnd* parent)
    : CSizeStateDlg(kTemplate, Ids{kWidth, kHeight, kWidthUnit, kHeightUnit}, parent)
{
    FromState(EditSizeDpiState{});
}

void CEditSizeDpiDlg::FromState(const EditSizeDpiState& s)
{
    FieldsFrom(s);
    // FieldsFrom must run first: the starting values are taken from the working fields it fills.
    startWidth = widthPx;
    startHeight = heightPx;
    currentDpi = dpi;
    keepProportions = s.keepProportions;
    keepPixelSize = s.keepPixelSize;
    MmFromPixels();
}

EditSizeDpiState CEditSizeDpiDlg::State() const
{
    EditSizeDpiState s;
    FieldsInto(s);
    s.keepProportions = keepProportions;
    s.keepPixelSize = keepPixelSize;
    return s;
}

bool CEditSizeDpiDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    CheckDlgButton(kKeepProportions, keepProportions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kKeepPixelSize, keepPixelSize ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessage(kResolution, EM_LIMITTEXT, 4);
    InitFields();
    SetInt(kResolution, dpi);
    char text[128];
    std::snprintf(text, sizeof text, "約%dKﾊﾞｲﾄ\n%d\n%d\n%d", int(sizeunits::sizeKB(startWidth, startHeight)),
                  startWidth, startHeight, currentDpi);
    SetDlgItemText(kCurrentValues, text);
    EnableSizeFields();
    Refresh();
    return true;
}

void CEditSizeDpiDlg::Refresh() { ShowChangedSize(kChangedText); }

void CEditSizeDpiDlg::EnableSizeFields()
{
    // The proportions box is greyed along with the size fields, since a fixed pixel size leaves
    // nothing to scale.
    const bool free = !keepPixelSize;
    for (int id : {kWidth, kHeight, kWidthLabel, kHeightLabel, kWidthUnit, kHeightUnit, kKeepProportions})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(free);
}

// Scales from the starting size rather than the last one, so rounding does not build up over many
// edits. From 640×480, a width of 800 gives 480 * 800 / 640 = 600, and 333 gives 249 with the
// fraction dropped. The product is 64-bit so that it cannot overflow before the division.
bool CEditSizeDpiDlg::ScaleOtherAxis(bool fromWidth)
{
    const int fromStart = fromWidth ? startWidth : startHeight;
    if (fromStart <= 0)
        return false;
    const int toStart = fromWidth ? startHeight : startWidth;
    const int fromPx = fromWidth ? widthPx : heightPx;
    (fromWidth ? heightPx : widthPx) = int(int64_t(toStart) * fromPx / fromStart);
    return true;
}

void CEditSizeDpiDlg::AfterTyped(bool width)
{
    if (!keepProportions || !ScaleOtherAxis(width))
        return;
    // Only the axis that was not typed in is rewritten, which leaves the field being edited alone.
    if (width) {
        heightMm = sizeunits::pixelsToMm(heightPx, dpi);
        ShowHeight();
    } else {
        widthMm = sizeunits::pixelsToMm(widthPx, dpi);
        ShowWidth();
    }
}

void CEditSizeDpiDlg::OnKeepProportions()
{
    keepProportions = IsDlgButtonChecked(kKeepProportions) == BST_CHECKED ? 1 : 0;
    if (!keepProportions)
        return;
    // Ticking the box goes back to the starting size, so both axes fit the ratio at once.
    // Unticking it changes no size.
    widthPx = startWidth;
    heightPx = startHeight;
    MmFromPixels();
    ShowWidth();
    ShowHeight();
    Refresh();
}

void CEditSizeDpiDlg::OnKeepPixelSize()
{
    keepPixelSize = IsDlgButtonChecked(kKeepPixelSize) == BST_CHECKED ? 1 : 0;
    EnableSizeFields();
}

void CEditSizeDpiDlg::OnResolutionChange()
{
    if (!TakeResolution(kResolution))
        return;
    // With the pixel size kept, a new resolution changes only the millimetres.
    if (keepPixelSize) {
        MmFromPixels();
    } else {
        PixelsFromMm();
        if (keepProportions) {
            // When just one axis is in millimetres, only its pixels follow the resolution, so the
            // other axis is scaled from it: if the width goes from 640 to 1280, a starting height
            // of 480 becomes 960.
            const bool wMm = widthUnit == sizeunits::kUnitMm, hMm = heightUnit == sizeunits::kUnitMm;
            if (wMm != hMm)
                ScaleOtherAxis(wMm);
        }
        MmFromShownPixels();
    }
    ShowWidth();
    ShowHeight();
    Refresh();
}

void CEditSizeDpiDlg::OnOK()
{
    FinalPixels();
    CTarvDialog::OnOK();
}
