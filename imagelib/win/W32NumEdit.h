#pragma once
// An edit control that takes only digits: a resolution in dpi.
#include "imagelib/win/W32Wnd.h"

class TARVLIB_API W32NumEdit : public W32DlgItem {
public:
    W32NumEdit(HWND dlg, int id);
    ~W32NumEdit();
    W32NumEdit(const W32NumEdit&) = delete;
    W32NumEdit& operator=(const W32NumEdit&) = delete;

    UINT value() const;
    // While the control is enabled: v below 1 becomes the screen's
    // resolution, stored and shown. Answers the stored value.
    UINT setValue(int v);

private:
    static LRESULT CALLBACK editProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    HWND dlg_ = nullptr;
    UINT last_ = 0;
    bool subclassed_ = false;
};
