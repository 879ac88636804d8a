#include "app/shell/dialogs/CEditSizeDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>

FW_MESSAGES(CEditSizeDlg)
{
    return {};
}

CEditSizeDlg::CEditSizeDlg(CWnd* parent)
    : CSizeFieldsDlg(kTemplate, Ids{kWidth, kHeight, kWidthUnit, kHeightUnit}, parent)
{
    FromState(EditSizeState{});
}

void CEditSizeDlg::FromState(const EditSizeState& s)
{
    anchor = s.anchor;
    widthPx = s.width;
    heightPx = s.height;
    widthUnit = s.widthUnit;
    heightUnit = s.heightUnit;
    dpi = s.resolution;
    MmFromPixels();
}

EditSizeState CEditSizeDlg::State() const
{
    EditSizeState s;
    s.anchor = anchor;
    s.width = widthPx;
    s.height = heightPx;
    s.widthUnit = widthUnit;
    s.heightUnit = heightUnit;
    s.resolution = dpi;
    return s;
}

bool CEditSizeDlg::SetStateData(const void* data, uint32_t length)
{
    return ReadStateBlock(*this, data, length);
}

bool CEditSizeDlg::GetStateData(void* buffer, uint32_t length)
{
    return WriteStateBlock(*this, buffer, length);
}

bool CEditSizeDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    CheckRadioButton(kFirstAnchor, kLastAnchor, kFirstAnchor + (anchor >= 0 && anchor <= 8 ? anchor : 0));
    InitFields();
    char text[96];
    std::snprintf(text, sizeof text, "約%dKﾊﾞｲﾄ\n%d\n%d", int(sizeunits::sizeKB(currentWidth, currentHeight)),
                  currentWidth, currentHeight);
    SetDlgItemText(kCurrentValues, text);
    Refresh();
    return true;
}

void CEditSizeDlg::Refresh()
{
    char text[96];
    std::snprintf(text, sizeof text, "変更後のｻｲｽﾞ：  約%dKﾊﾞｲﾄ", int(sizeunits::shownSizeKB(widthPx, heightPx)));
    SetDlgItemText(kChangedText, text);
}

void CEditSizeDlg::OnOK()
{
    anchor = 0;
    for (int i = 0; i <= 8; ++i)
        if (IsDlgButtonChecked(kFirstAnchor + i) == BST_CHECKED) {
            anchor = i;
            break;
        }
    FinalPixels();
    CTarvDialog::OnOK();
}
