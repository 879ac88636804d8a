#include "imagelib/win/W32NumEdit.h"

#include "imagelib/win/W32Api.h"

namespace {
// The previous procedure lives on the control itself, so that several
// number fields can be subclassed at once.
const char kPrevProc[] = "TarvlibNumEditProc";
} // namespace

W32NumEdit::W32NumEdit(HWND dlg, int id) : W32DlgItem(dlg, id), dlg_(dlg)
{
    // A control already taken keeps its one chain.
    if (!wnd_ || GetPropA(wnd_, kPrevProc))
        return;
    LONG_PTR prev = SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
    SetPropA(wnd_, kPrevProc, reinterpret_cast<HANDLE>(prev));
    subclassed_ = true;
}

W32NumEdit::~W32NumEdit()
{
    // A control that outlives the object gets its own procedure back.
    if (subclassed_ && IsWindow(wnd_))
        if (HANDLE prev = RemovePropA(wnd_, kPrevProc))
            SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
}

UINT W32NumEdit::value() const { return GetDlgItemInt(dlg_, id_, nullptr, FALSE); }

UINT W32NumEdit::setValue(int v)
{
    if (!wnd_ || !IsWindowEnabled(wnd_))
        return last_;
    last_ = v < 1 ? UINT(W32ScreenDpi()) : UINT(v);
    SetDlgItemInt(dlg_, id_, last_, FALSE);
    return last_;
}

LRESULT CALLBACK W32NumEdit::editProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CHAR && wp >= 33 && (wp < '0' || wp > '9')) {
        MessageBeep(0);
        return 0;
    }
    auto prev = reinterpret_cast<WNDPROC>(GetPropA(wnd, kPrevProc));
    if (msg == WM_NCDESTROY && prev) {
        RemovePropA(wnd, kPrevProc);
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    }
    return prev ? CallWindowProcA(prev, wnd, msg, wp, lp) : 0;
}
