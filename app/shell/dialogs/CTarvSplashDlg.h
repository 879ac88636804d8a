#pragma once
// The start-up picture: shown over the main window for 750 ms or until the
// first key or button press anywhere in the program, which it swallows.
#include "framework/Wnd.h"

class CTarvSplashDlg : public CWnd {
    FW_MESSAGE_MAP(CTarvSplashDlg, CWnd);

public:
    static constexpr UINT kBitmap = 102;
    static constexpr UINT kShowMs = 750;
    static constexpr UINT_PTR kTimer = 1;
    // Never shown (no caption); scripts wait until no window has it.
    static constexpr const char* kWindowName = "TarvSplash";

    CTarvSplashDlg() = default;
    ~CTarvSplashDlg() override;

    static void EnableSplashScreen(bool enable);
    static void ShowSplashScreen(CWnd* parent);
    static void HideSplashScreen();
    // True when the message was a press that closed the splash.
    static bool PreTranslateAppMessage(const MSG* msg);
    // The splash on the screen now, or null.
    static CTarvSplashDlg* Current() { return current_; }

    bool Create(CWnd* parent);
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);

protected:
    void PostNcDestroy() override;

private:
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    static inline CTarvSplashDlg* current_ = nullptr;
    static inline bool enabled_ = false;
};
