/*
 * Turns a raw window message into a typed member-function call. One specialisation of Msg per
 * message gives the handler's pointer type as Pmf and a call function that unpacks wParam and
 * lParam from the Call record, invokes the handler, and stores its value in c.result where the
 * message has an answer. The shorthand macros build on FW_MSG, so a handler with the wrong
 * signature fails to compile instead of reading bad parameters. The macros are undefined again at
 * the end, so a new message entry has to stand above those lines.
 */
#pragma once
// Typed message entries: each specialisation fixes the handler's signature
// and cracks the parameters (signed coordinates, UINT_PTR timer ids).
// Included from Wnd.h.

namespace fw {

// SIG and BODY are pasted in as text: SIG must name the class as T, and BODY may use t, f and c.
// Pmf is a template, so one specialisation serves handlers of different classes. Commas are
// allowed in both arguments only inside parentheses, since a bare one would start another macro
// argument. BODY may be two statements, as in the WM_DRAWITEM entry, which calls the handler and
// then sets the result. The cast of c to void keeps entries that take no parameters free of an
// unused-parameter warning.
#define FW_MSG(M, SIG, BODY)                                    \
    template <>                                                 \
    struct Msg<M> {                                             \
        template <class T>                                      \
        using Pmf = SIG;                                        \
        template <class T>                                      \
        static void call(T* t, Pmf<T> f, Call& c)               \
        {                                                       \
            (void)c;                                            \
            BODY;                                               \
        }                                                       \
    };

// LOWORD and HIWORD give unsigned halves, so each goes through short to get its sign back. A point
// 5 pixels left of the origin arrives as 0xFFFB; without the cast it would read as 65531 instead
// of -5. The macro reads c, so it works only inside a BODY.
#define FW_PT CPoint(int(short(LOWORD(c.lp))), int(short(HIWORD(c.lp))))
// For the client-area mouse messages the UINT is the key and button state and the point is in
// client coordinates. The wheel and non-client entries below use the same FW_PT, but Windows gives
// those points in screen coordinates.
#define FW_MOUSE(M) FW_MSG(M, void (T::*)(UINT, CPoint), (t->*f)(UINT(c.wp), FW_PT))
// The handler gets the key or character code, then the repeat count from the low word of lParam
// and the flags from the high word. An lParam of 0x001E0001 gives count 1 and flags 0x1E.
#define FW_KEY(M) FW_MSG(M, void (T::*)(UINT, UINT, UINT), (t->*f)(UINT(c.wp), UINT(LOWORD(c.lp)), UINT(HIWORD(c.lp))))
// For messages with neither parameters nor an answer: c.result is left as the caller set it.
#define FW_VOID(M) FW_MSG(M, void (T::*)(), (t->*f)())

// The handler's int becomes the message result, and Windows abandons the window's creation when it
// is -1. The structure is the ANSI form and belongs to the sender, so a handler must not keep the
// pointer after it returns.
FW_MSG(WM_CREATE, int (T::*)(LPCREATESTRUCTA), c.result = (t->*f)(reinterpret_cast<LPCREATESTRUCTA>(c.lp)))
FW_VOID(WM_DESTROY)
FW_VOID(WM_NCDESTROY)
FW_VOID(WM_PAINT)
FW_VOID(WM_CLOSE)
FW_VOID(WM_NCPAINT)
FW_VOID(WM_CANCELMODE)
FW_VOID(WM_RENDERALLFORMATS)
FW_VOID(WM_DESTROYCLIPBOARD)
FW_VOID(WM_SYSCOLORCHANGE)
FW_MSG(WM_ERASEBKGND, BOOL (T::*)(CDC*), c.result = (t->*f)(CDC::FromHandle(reinterpret_cast<HDC>(c.wp))))
FW_MSG(WM_SIZE, void (T::*)(UINT, int, int), (t->*f)(UINT(c.wp), short(LOWORD(c.lp)), short(HIWORD(c.lp))))
FW_MSG(WM_MOVE, void (T::*)(int, int), (t->*f)(short(LOWORD(c.lp)), short(HIWORD(c.lp))))
FW_MSG(WM_TIMER, void (T::*)(UINT_PTR), (t->*f)(UINT_PTR(c.wp)))
FW_MOUSE(WM_LBUTTONDOWN)
FW_MOUSE(WM_LBUTTONUP)
FW_MOUSE(WM_LBUTTONDBLCLK)
FW_MOUSE(WM_RBUTTONDOWN)
FW_MOUSE(WM_RBUTTONUP)
FW_MOUSE(WM_RBUTTONDBLCLK)
FW_MOUSE(WM_MBUTTONDOWN)
FW_MOUSE(WM_MBUTTONUP)
FW_MOUSE(WM_MOUSEMOVE)
FW_MSG(WM_MOUSEWHEEL, BOOL (T::*)(UINT, short, CPoint),
       c.result = (t->*f)(UINT(LOWORD(c.wp)), short(HIWORD(c.wp)), FW_PT))
FW_KEY(WM_KEYDOWN)
FW_KEY(WM_KEYUP)
FW_KEY(WM_CHAR)
FW_KEY(WM_SYSKEYDOWN)
FW_KEY(WM_SYSKEYUP)
FW_MSG(WM_HSCROLL, void (T::*)(UINT, UINT, CScrollBar*),
       (t->*f)(UINT(LOWORD(c.wp)), UINT(HIWORD(c.wp)), static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lp)))))
FW_MSG(WM_VSCROLL, void (T::*)(UINT, UINT, CScrollBar*),
       (t->*f)(UINT(LOWORD(c.wp)), UINT(HIWORD(c.wp)), static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lp)))))
FW_MSG(WM_NCHITTEST, LRESULT (T::*)(CPoint), c.result = (t->*f)(FW_PT))
FW_MSG(WM_SETCURSOR, BOOL (T::*)(CWnd*, UINT, UINT),
       c.result = (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp)), UINT(LOWORD(c.lp)), UINT(HIWORD(c.lp))))
FW_MSG(WM_CAPTURECHANGED, void (T::*)(CWnd*), (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.lp))))
FW_MSG(WM_SETFOCUS, void (T::*)(CWnd*), (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp))))
FW_MSG(WM_KILLFOCUS, void (T::*)(CWnd*), (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp))))
FW_MSG(WM_ACTIVATE, void (T::*)(UINT, CWnd*, BOOL),
       (t->*f)(UINT(LOWORD(c.wp)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lp)), BOOL(HIWORD(c.wp))))
FW_MSG(WM_ACTIVATEAPP, void (T::*)(BOOL, DWORD), (t->*f)(BOOL(c.wp), DWORD(c.lp)))
FW_MSG(WM_MOUSEACTIVATE, int (T::*)(CWnd*, UINT, UINT),
       c.result = (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp)), UINT(LOWORD(c.lp)), UINT(HIWORD(c.lp))))
FW_MSG(WM_INITMENUPOPUP, void (T::*)(CMenu*, UINT, BOOL),
       (t->*f)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wp)), UINT(LOWORD(c.lp)), BOOL(HIWORD(c.lp))))
FW_MSG(WM_MENUSELECT, void (T::*)(UINT, UINT, HMENU),
       (t->*f)(UINT(LOWORD(c.wp)), UINT(HIWORD(c.wp)), reinterpret_cast<HMENU>(c.lp)))
FW_MSG(WM_RENDERFORMAT, void (T::*)(UINT), (t->*f)(UINT(c.wp)))
FW_MSG(WM_DROPFILES, void (T::*)(HDROP), (t->*f)(reinterpret_cast<HDROP>(c.wp)))
FW_MSG(WM_SHOWWINDOW, void (T::*)(BOOL, UINT), (t->*f)(BOOL(c.wp), UINT(c.lp)))
FW_MSG(WM_GETMINMAXINFO, void (T::*)(MINMAXINFO*), (t->*f)(reinterpret_cast<MINMAXINFO*>(c.lp)))
FW_MSG(WM_WINDOWPOSCHANGING, void (T::*)(WINDOWPOS*), (t->*f)(reinterpret_cast<WINDOWPOS*>(c.lp)))
FW_MSG(WM_WINDOWPOSCHANGED, void (T::*)(WINDOWPOS*), (t->*f)(reinterpret_cast<WINDOWPOS*>(c.lp)))
FW_MSG(WM_NCLBUTTONDOWN, void (T::*)(UINT, CPoint), (t->*f)(UINT(c.wp), FW_PT))
FW_MSG(WM_NCLBUTTONDBLCLK, void (T::*)(UINT, CPoint), (t->*f)(UINT(c.wp), FW_PT))
FW_MSG(WM_NCMOUSEMOVE, void (T::*)(UINT, CPoint), (t->*f)(UINT(c.wp), FW_PT))
FW_MSG(WM_NCCALCSIZE, void (T::*)(BOOL, NCCALCSIZE_PARAMS*),
       (t->*f)(BOOL(c.wp), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lp)))
FW_MSG(WM_NCACTIVATE, BOOL (T::*)(BOOL), c.result = (t->*f)(BOOL(c.wp)))
FW_MSG(WM_SYSCOMMAND, void (T::*)(UINT, LPARAM), (t->*f)(UINT(c.wp), c.lp))
FW_MSG(WM_GETDLGCODE, UINT (T::*)(), c.result = (t->*f)())
FW_MSG(WM_ENABLE, void (T::*)(BOOL), (t->*f)(BOOL(c.wp)))
FW_MSG(WM_QUERYNEWPALETTE, BOOL (T::*)(), c.result = (t->*f)())
FW_MSG(WM_PALETTECHANGED, void (T::*)(CWnd*), (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp))))
FW_MSG(WM_CONTEXTMENU, void (T::*)(CWnd*, CPoint), (t->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wp)), FW_PT))
FW_MSG(WM_DRAWITEM, void (T::*)(int, LPDRAWITEMSTRUCT),
       (t->*f)(int(c.wp), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lp)); c.result = TRUE)
FW_MSG(WM_MEASUREITEM, void (T::*)(int, LPMEASUREITEMSTRUCT),
       (t->*f)(int(c.wp), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lp)); c.result = TRUE)
FW_MSG(WM_HELPINFO, BOOL (T::*)(HELPINFO*), c.result = (t->*f)(reinterpret_cast<HELPINFO*>(c.lp)))
FW_MSG(WM_HELPHITTEST, LRESULT (T::*)(WPARAM, LPARAM), c.result = (t->*f)(c.wp, c.lp))

// The colour messages share one handler form; the type tells which.
#define FW_CTLCOLOR(M, TYPE)                                                                          \
    FW_MSG(M, HBRUSH (T::*)(CDC*, CWnd*, UINT),                                                       \
           c.result = reinterpret_cast<LRESULT>((t->*f)(CDC::FromHandle(reinterpret_cast<HDC>(c.wp)), \
                                                        CWnd::FromHandle(reinterpret_cast<HWND>(c.lp)), TYPE)))
FW_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)
FW_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)
FW_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)
FW_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)
FW_CTLCOLOR(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR)
FW_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#undef FW_CTLCOLOR

#undef FW_VOID
#undef FW_KEY
#undef FW_MOUSE
#undef FW_PT
#undef FW_MSG
} // namespace fw
