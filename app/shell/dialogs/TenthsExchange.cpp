/*
 * Converts between edit text and integers counted in tenths, for use in a dialog's data exchange.
 * On loading, DDX_Tenths formats the value into the field; on saving it parses the text, and
 * DDV_TenthsRange then checks the result, so it belongs after DDX_Tenths for the same field.
 */
#include "app/shell/dialogs/TenthsExchange.h"

#include <cstdint>
#include <cstdio>

#include "framework/App.h"

bool parseTenthsText(const char* text, int& value)
{
    value = 0;
    if (!text)
        return false;
    // Nine characters at most are copied into ten zeroed bytes, so the text stays terminated and
    // the look at p[1] below stays inside the buffer.
    char buf[10] = {};
    for (int i = 0; i < 9 && text[i]; ++i)
        buf[i] = text[i];
    const char* p = buf;
    while (*p == ' ')
        ++p;
    int64_t whole = 0;
    while (*p >= '0' && *p <= '9') {
        whole = whole * 10 + (*p - '0');
        ++p;
    }
    if (*p != 0 && *p != '.' && *p != ' ')
        return false;
    // For "12.5" whole is 12, giving 120, and the digit after the point makes it 125. Empty text
    // has no digits and parses as 0, while a leading minus was already refused above.
    int64_t tenths = whole * 10;
    if (*p) {
        ++p;
        if (p[0] != 0) {
            if (p[1] != 0)
                return false;
            if (p[0] >= '0' && p[0] <= '9')
                tenths += p[0] - '0';
            else if (p[0] != ' ')
                return false;
        }
    }
    // Nine digits times ten leave the int's range.
    if (tenths > INT32_MAX)
        return false;
    value = int(tenths);
    return true;
}

bool parseTenths(HWND edit, int& value)
{
    char text[64] = {};
    // Without an edit window the text stays empty, which parses successfully as 0.
    if (edit)
        GetWindowTextA(edit, text, sizeof text);
    return parseTenthsText(text, value);
}

std::string formatTenths(int value)
{
    const int64_t v = value;
    // The sign is printed separately because -5 / 10 is 0 and would lose it: -5 becomes "-0.5".
    // Negating in 64 bits also covers INT_MIN.
    const int64_t a = v < 0 ? -v : v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%01u", v < 0 ? "-" : "", static_cast<long long>(a / 10),
                  static_cast<unsigned>(a % 10));
    return buf;
}

void setTenthsText(HWND edit, int value)
{
    if (edit)
        SetWindowTextA(edit, formatTenths(value).c_str());
}

std::string formatTrimmed(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11.1lf", value);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    return p;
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
    char message[256];
    std::snprintf(message, sizeof message, "%s と %s の間の数値でなければなりま\nせん。最も近い数値で置き換えます。",
                  formatTrimmed(minValue * 0.1).c_str(), formatTrimmed(maxValue * 0.1).c_str());
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    value = value < minValue ? minValue : maxValue;
    HWND edit = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    setTenthsText(edit, value);
    if (edit)
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    // Comes last, so value and field already hold the limit when the exchange is given up.
    dx->Fail();
}
