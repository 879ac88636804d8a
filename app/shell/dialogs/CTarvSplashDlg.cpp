/*
 * Shows a bitmap in a popup window, with `current_` holding the single splash on screen.
 * ShowSplashScreen creates it if splashes are enabled, and either the timer or a key or button
 * press passed to PreTranslateAppMessage ends it through HideSplashScreen. The object lives on the
 * heap and deletes itself once its window is gone.
 */
#include "app/shell/dialogs/CTarvSplashDlg.h"

#include "framework/App.h"

FW_MESSAGES(CTarvSplashDlg)
{
    return {
        fw::on<WM_CREATE>(&CTarvSplashDlg::OnCreate),
        fw::on<WM_PAINT>(&CTarvSplashDlg::OnPaint),
        fw::on<WM_TIMER>(&CTarvSplashDlg::OnTimer),
    };
}

CTarvSplashDlg::~CTarvSplashDlg()
{
    // A splash closed by HideSplashScreen is no longer current by now, so a newer one is not
    // cleared by mistake.
    if (current_ == this)
        current_ = nullptr;
    if (bitmap_)
        ::DeleteObject(bitmap_);
}

void CTarvSplashDlg::EnableSplashScreen(bool enable) { enabled_ = enable; }

void CTarvSplashDlg::ShowSplashScreen(CWnd* parent)
{
    if (!enabled_ || current_)
        return;
    auto* splash = new CTarvSplashDlg;
    current_ = splash;
    if (!splash->Create(parent)) {
        current_ = nullptr;
        delete splash;
        return;
    }
    // Paints at once, without waiting for the message loop to deliver WM_PAINT.
    splash->UpdateWindow();
}

bool CTarvSplashDlg::Create(CWnd* parent)
{
    bitmap_ = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kBitmap));
    if (!bitmap_)
        return false;
    // The window takes its size from the bitmap, so OnPaint can copy it unscaled.
    BITMAP info{};
    ::GetObjectA(bitmap_, sizeof info, &info);
    width_ = info.bmWidth;
    height_ = info.bmHeight;
    const char* cls = fw::RegisterWndClass(0, fw::ArrowCursor());
    return CreateEx(0, cls, kWindowName, WS_POPUP | WS_VISIBLE, 0, 0, width_, height_,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

int CTarvSplashDlg::OnCreate(LPCREATESTRUCTA)
{
    CenterWindow();
    SetTimer(kTimer, kShowMs);
    return 0;
}

void CTarvSplashDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (HDC mem = ::CreateCompatibleDC(dc)) {
        HGDIOBJ old = ::SelectObject(mem, bitmap_);
        ::BitBlt(dc, 0, 0, width_, height_, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CTarvSplashDlg::OnTimer(UINT_PTR) { HideSplashScreen(); }

void CTarvSplashDlg::HideSplashScreen()
{
    CTarvSplashDlg* splash = current_;
    if (!splash)
        return;
    // Cleared first, so a nested call during the destruction finds nothing to hide. DestroyWindow
    // leads to PostNcDestroy and the delete, so `splash` must not be used after it.
    current_ = nullptr;
    splash->KillTimer(kTimer);
    splash->DestroyWindow();
    // Redraws the area the splash covered right away.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->UpdateWindow();
}

bool CTarvSplashDlg::PreTranslateAppMessage(const MSG* msg)
{
    if (!current_ || !msg)
        return false;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        HideSplashScreen();
        return true;
    default:
        return false;
    }
}

void CTarvSplashDlg::PostNcDestroy()
{
    // The window was its only owner.
    delete this;
}
