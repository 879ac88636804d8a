/*
 * Moves tenths between an int and an edit field, leaving the text format to parseTenthsText and
 * formatTenths. The range check works on the value already read, so DDX_Tenths comes before
 * DDV_TenthsRange.
 */
#include "ui/controls/dialogs/TenthsExchange.h"

#include "framework/App.h"

bool parseTenths(HWND edit, int& value)
{
    char text[64] = {};
    // Without an edit the text stays empty and is parsed as such.
    if (edit)
        GetWindowTextA(edit, text, sizeof text);
    return parseTenthsText(text, value);
}

void setTenthsText(HWND edit, int value)
{
    if (edit)
        SetWindowTextA(edit, formatTenths(value).c_str());
}

void DDX_Tenths(CDataExchange* dx, int id, int& value)
{
    HWND edit = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        setTenthsText(edit, value);
        return;
    }
    if (!parseTenths(edit, value))
        dx->Fail();
}

void DDV_TenthsRange(CDataExchange* dx, int id, int& value, int minValue, int maxValue)
{
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    AfxMessageBox(tenthsRangeMessage(minValue, maxValue).c_str(), MB_ICONEXCLAMATION);
    // With limits 0 and 100, 125 becomes 100 and the field is rewritten.
    value = value < minValue ? minValue : maxValue;
    HWND edit = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    setTenthsText(edit, value);
    if (edit)
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    dx->Fail();
}
