/*
 * Carries an EditSizeState into the dialog and back. The constructor loads a default state through
 * FromState, and a later call replaces it. OnInitDialog shows the values, and OnOK reads the
 * anchor and settles the pixels before State is asked for the result.
 */
#include "app/shell/dialogs/CEditSizeDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>

FW_MESSAGES(CEditSizeDlg)
{
    return {};
}

CEditSizeDlg::CEditSizeDlg(CWnd* parent)
    : CSizeStateDlg(kTemplate, Ids{kWidth, kHeight, kWidthUnit, kHeightUnit}, parent)
{
    FromState(EditSizeState{});
}

void CEditSizeDlg::FromState(const EditSizeState& s)
{
    anchor = s.anchor;
    FieldsFrom(s);
    // The millimetres are derived from the pixels just copied, so this comes last.
    MmFromPixels();
}

EditSizeState CEditSizeDlg::State() const
{
    EditSizeState s;
    s.anchor = anchor;
    FieldsInto(s);
    return s;
}

bool CEditSizeDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    // Button ids run with the anchor: 4 checks 1510, and a value outside 0..8 checks the first.
    CheckRadioButton(kFirstAnchor, kLastAnchor, kFirstAnchor + (anchor >= 0 && anchor <= 8 ? anchor : 0));
    InitFields();
    char text[96];
    std::snprintf(text, sizeof text, "約%dKﾊﾞｲﾄ\n%d\n%d", int(sizeunits::sizeKB(currentWidth, currentHeight)),
                  currentWidth, currentHeight);
    SetDlgItemText(kCurrentValues, text);
    Refresh();
    return true;
}

void CEditSizeDlg::Refresh() { ShowChangedSize(kChangedText); }

void CEditSizeDlg::OnOK()
{
    // With no button checked the anchor is 0.
    anchor = 0;
    for (int i = 0; i <= 8; ++i)
        if (IsDlgButtonChecked(kFirstAnchor + i) == BST_CHECKED) {
            anchor = i;
            break;
        }
    FinalPixels();
    CTarvDialog::OnOK();
}
