/*
 * Connects a dialog window to its object through the window's DWLP_USER slot and turns messages
 * into virtual calls. The slot is filled at WM_INITDIALOG, from the creation parameter or the file
 * dialog's record, and dispatch() hands each later message to onMessage(). The link is cut from
 * both sides at WM_NCDESTROY, or by the destructor if the object goes first.
 */
#include "imagelib/win/W32Dialog.h"

#include <commdlg.h>

#include <cstring>

#include "imagelib/win/W32Api.h"

bool W32DlgRes::load(const char* name)
{
    if (!name)
        return false;
    template_ = W32FindDialogTemplate(tarv::gModule, name);
    return template_ != nullptr;
}

W32Dialog::W32Dialog(const char* templateName) : name_(templateName)
{
    if (templateName)
        load(templateName);
}

W32Dialog::~W32Dialog()
{
    // The object may go before its window (a static page at unload).
    if (wnd_ && IsWindow(wnd_))
        SetWindowLongPtrA(wnd_, DWLP_USER, 0);
}

INT_PTR W32Dialog::onCtlColor(HDC, const W32Wnd&, int) { return 0; }
INT_PTR W32Dialog::onCompareItem(LPARAM) { return 0; }
INT_PTR W32Dialog::onVKeyToItem(int, const W32Wnd&, int) { return 0; }
INT_PTR W32Dialog::onCharToItem(int, const W32Wnd&, int) { return 0; }
INT_PTR W32Dialog::onQueryDragIcon() { return 0; }
INT_PTR W32Dialog::onInitDialog(const W32Wnd&, LPARAM) { return 1; }
void W32Dialog::onDestroy() {}
void W32Dialog::onCommand(int, const W32Wnd&, int) {}
LRESULT W32Dialog::onUserMessage(UINT, WPARAM, LPARAM) { return 0; }
INT_PTR W32Dialog::onOtherMessage(UINT, WPARAM, LPARAM, LRESULT&) { return 0; }
void W32Dialog::onDrawItem(LPARAM) {}
void W32Dialog::onMeasureItem(LPARAM) {}
LRESULT W32Dialog::onNotify(WPARAM, LPARAM) { return 0; }

BOOL W32Dialog::create(const W32Wnd& parent, const char* templateName)
{
    // The name given here counts only if the constructor loaded no template.
    if (!template_ && templateName)
        load(templateName);
    if (!template_)
        return FALSE;
    // WM_INITDIALOG arrives during this call, so onInitDialog() runs before create() returns.
    HWND w = CreateDialogIndirectParamA(tarv::gModule, template_, parent.hwnd(), dialogProc,
                                        reinterpret_cast<LPARAM>(this));
    if (w)
        wnd_ = w;
    return w != nullptr;
}

BOOL W32Dialog::destroy()
{
    if (!wnd_)
        return FALSE;
    // DestroyWindow sends WM_NCDESTROY before it returns, and dispatch() then clears wnd_; the
    // copy keeps the handle.
    HWND w = wnd_;
    if (IsWindow(w))
        DestroyWindow(w);
    wnd_ = nullptr;
    return TRUE;
}

INT_PTR W32Dialog::onMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_DRAWITEM:
        onDrawItem(lp);
        return 0;
    case WM_MEASUREITEM:
        onMeasureItem(lp);
        return 0;
    case WM_COMMAND:
        onCommand(LOWORD(wp), W32Wnd(reinterpret_cast<HWND>(lp)), HIWORD(wp));
        return 0;
    case WM_INITDIALOG:
        return onInitDialog(W32Wnd(reinterpret_cast<HWND>(wp)), lp);
    case WM_VKEYTOITEM:
        // The cast to short keeps a caret position of -1 from turning into 65535.
        return onVKeyToItem(LOWORD(wp), W32Wnd(reinterpret_cast<HWND>(lp)), static_cast<short>(HIWORD(wp)));
    case WM_CHARTOITEM:
        return onCharToItem(LOWORD(wp), W32Wnd(reinterpret_cast<HWND>(lp)), static_cast<short>(HIWORD(wp)));
    case WM_QUERYDRAGICON:
        return onQueryDragIcon();
    case WM_COMPAREITEM:
        return onCompareItem(lp);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The type is the distance from the first colour message: 0 for a message box up to 6 for
        // a static.
        return onCtlColor(reinterpret_cast<HDC>(wp), W32Wnd(reinterpret_cast<HWND>(lp)),
                          int(msg - WM_CTLCOLORMSGBOX));
    case WM_NOTIFY:
        // A dialog procedure's return value only says whether the message was handled; the actual
        // result goes into DWLP_MSGRESULT.
        SetWindowLongPtrA(wnd_, DWLP_MSGRESULT, onNotify(wp, lp));
        return 1;
    default:
        break;
    }
    if (msg >= kUserFirst && msg <= kUserLast) {
        SetWindowLongPtrA(wnd_, DWLP_MSGRESULT, onUserMessage(msg, wp, lp));
        return 1;
    }
    LRESULT result = 0;
    INT_PTR answer = onOtherMessage(msg, wp, lp, result);
    if (answer)
        SetWindowLongPtrA(wnd_, DWLP_MSGRESULT, result);
    return answer;
}

INT_PTR W32Dialog::dispatch(W32Dialog* self, HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Messages before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the default
    // handling.
    if (!self)
        return 0;
    // No exception crosses the system's callback.
    try {
        self->refresh(wnd);
        INT_PTR r = self->onMessage(msg, wp, lp);
        // The window's last message. The object is still written to after onMessage(), so a
        // handler must not delete it here.
        if (msg == WM_NCDESTROY) {
            SetWindowLongPtrA(wnd, DWLP_USER, 0);
            self->wnd_ = nullptr;
        }
        return r;
    } catch (...) {
        return 0;
    }
}

INT_PTR CALLBACK W32Dialog::dialogProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        SetWindowLongPtrA(wnd, DWLP_USER, lp);
    return dispatch(reinterpret_cast<W32Dialog*>(GetWindowLongPtrA(wnd, DWLP_USER)), wnd, msg, wp, lp);
}

UINT_PTR CALLBACK W32Dialog::hookProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // For the hook, lp is the OPENFILENAME record, and its lCustData must hold a W32Dialog
    // pointer. onInitDialog() then receives the record, not the object.
    if (msg == WM_INITDIALOG && lp)
        SetWindowLongPtrA(wnd, DWLP_USER, reinterpret_cast<const OPENFILENAMEA*>(lp)->lCustData);
    return UINT_PTR(dispatch(reinterpret_cast<W32Dialog*>(GetWindowLongPtrA(wnd, DWLP_USER)), wnd, msg, wp, lp));
}
