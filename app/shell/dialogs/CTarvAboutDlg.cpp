/*
 * Fills a dialog of fixed pixel size with a bitmap resource, loaded and freed within each paint,
 * and ends on a left click.
 */
#include "app/shell/dialogs/CTarvAboutDlg.h"

#include "framework/App.h"

FW_MESSAGES(CTarvAboutDlg)
{
    return {
        fw::on<WM_PAINT>(&CTarvAboutDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CTarvAboutDlg::OnLButtonDown),
    };
}

bool CTarvAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The size is set in pixels here because a dialog template measures in units that depend on
    // the font.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CTarvAboutDlg::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even if the bitmap fails to load; otherwise WM_PAINT would keep
    // coming.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kBitmap))) {
        if (HDC mem = ::CreateCompatibleDC(dc)) {
            HGDIOBJ old = ::SelectObject(mem, bmp);
            ::BitBlt(dc, 0, 0, kWidth, kHeight, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        ::DeleteObject(bmp);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CTarvAboutDlg::OnLButtonDown(UINT, CPoint) { EndDialog(0); }
