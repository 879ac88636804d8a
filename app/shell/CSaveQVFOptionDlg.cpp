/*
 * Shows the save kind as a list and writes the selection back to the record. Window and record may
 * arrive in either order, so initData and setData both end in showKind, which waits until both are
 * there.
 */
#include "app/shell/CSaveQVFOptionDlg.h"

namespace {
// getData stores the list position as the kind, so this order is the kinds' numbering.
const char* const kKindNames[CSaveQVFOptionDlg::kKinds] = {
    "ﾀｰｳﾞｪﾘﾝ１形式",
    "ﾀｰｳﾞｪﾘﾝ２形式",
    "ｿﾙﾝﾌﾚｰﾑ形式",
    "ｿﾙﾝﾃﾞｻﾞｲﾝﾌｧｲﾙ形式",
};
} // namespace

void CSaveQVFOptionDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kKindList, kindList);
}

bool CSaveQVFOptionDlg::initData()
{
    kindList.ResetContent();
    for (const char* name : kKindNames)
        kindList.AddString(name);
    showKind();
    return true;
}

bool CSaveQVFOptionDlg::setData(iIMGIO::DLGINFO* record, int value)
{
    QVFileSubDialog::setData(record, value);
    showKind();
    return true;
}

void CSaveQVFOptionDlg::showKind()
{
    if (!kindList.GetSafeHwnd() || !saveRecord())
        return;
    const int kind = saveRecord()->kind;
    kindList.EnableWindow(kind != -1);
    // A kind outside 0 to 3 clears the selection, which getData reads back as -1.
    kindList.SetCurSel(kind >= 0 && kind < kKinds ? kind : -1);
}

bool CSaveQVFOptionDlg::getData()
{
    if (!GetSafeHwnd() || !saveRecord() || !kindList.GetSafeHwnd())
        return true;
    UpdateData(true);
    saveRecord()->kind = kindList.GetCurSel();
    return true;
}
