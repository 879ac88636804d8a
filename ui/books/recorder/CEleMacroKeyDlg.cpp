/*
 * Lets the user pick a function key for one recorder. The caller fills keyNumber, shift and
 * usedKeys before DoModal; a click or selection writes straight into keyNumber and shift, which
 * the caller uses only after IDOK. Flipping the Shift box rebuilds the list and drops the choice,
 * since each Shift state has its own set of taken keys.
 */
#include "ui/books/recorder/CEleMacroKeyDlg.h"

#include <cstdio>

FW_MESSAGES(CEleMacroKeyDlg)
{
    return {
        fw::control(BN_CLICKED, kShiftId, &CEleMacroKeyDlg::OnShiftClicked),
        fw::control(CBN_SELCHANGE, kListId, &CEleMacroKeyDlg::OnSelChange),
    };
}

bool CEleMacroKeyDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    shiftBox.SubclassDlgItem(kShiftId, this);
    keyList.SubclassDlgItem(kListId, this);
    if (keyNumber < 0 || keyNumber > 11)
        keyNumber = 0;
    if (keyNumber == 0)
        shift = 0;
    shiftBox.SetCheck(shift ? BST_CHECKED : BST_UNCHECKED);
    FillKeyList();
    for (int i = 0; i < keyList.GetCount(); ++i)
        if (int(keyList.GetItemData(i)) == keyNumber)
            keyList.SetCurSel(i);
    return true;
}

void CEleMacroKeyDlg::FillKeyList()
{
    keyList.ResetContent();
    keyList.SetItemData(keyList.AddString("なし"), 0);
    // With Shift, n = 3 tests usedKeys[15] and is listed as F4. The number goes into the item data
    // because taken keys leave gaps, so a list position doesn't tell the key.
    const int half = shift ? 12 : 0;
    for (int n = 1; n <= 11; ++n) {
        if (usedKeys[half + n])
            continue;
        char text[8];
        std::snprintf(text, sizeof text, "F%d", n + 1);
        const int i = keyList.AddString(text);
        if (i >= 0)
            keyList.SetItemData(i, DWORD_PTR(n));
    }
}

void CEleMacroKeyDlg::OnShiftClicked()
{
    shift = shiftBox.GetCheck() == BST_CHECKED;
    FillKeyList();
    keyNumber = 0;
    keyList.SetCurSel(0);
}

void CEleMacroKeyDlg::OnSelChange()
{
    const int i = keyList.GetCurSel();
    if (i < 0)
        return;
    const int n = int(keyList.GetItemData(i));
    keyNumber = n >= 0 && n <= 11 ? n : 0;
}
