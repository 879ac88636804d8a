#pragma once
// Modeless dialogs from the library's own templates, with window messages
// turned into virtual operations.
#include <windows.h>

#include "imagelib/win/W32Wnd.h"

// A resource of the library's module.
class TARVLIB_API W32Res {
public:
    W32Res() = default;

protected:
    HGLOBAL res_ = nullptr;
};

// A dialog template, found and locked for the module's life.
class TARVLIB_API W32DlgRes : public W32Res {
public:
    W32DlgRes() = default;
    bool load(const char* name);
    const DLGTEMPLATE* dlgTemplate() const { return template_; }

protected:
    const DLGTEMPLATE* template_ = nullptr;
};

class TARVLIB_API W32Dialog : public W32Dlg, public W32DlgRes {
public:
    explicit W32Dialog(const char* templateName = nullptr);
    virtual ~W32Dialog();
    W32Dialog(const W32Dialog&) = delete;
    W32Dialog& operator=(const W32Dialog&) = delete;

    virtual INT_PTR onMessage(UINT msg, WPARAM wp, LPARAM lp);
    virtual INT_PTR onCtlColor(HDC dc, const W32Wnd& control, int type);
    virtual INT_PTR onCompareItem(LPARAM lp);
    virtual INT_PTR onVKeyToItem(int key, const W32Wnd& list, int caret);
    virtual INT_PTR onCharToItem(int ch, const W32Wnd& list, int caret);
    virtual INT_PTR onQueryDragIcon();
    virtual INT_PTR onInitDialog(const W32Wnd& focus, LPARAM lp);
    virtual void onDestroy();
    virtual void onCommand(int id, const W32Wnd& control, int code);
    virtual LRESULT onUserMessage(UINT msg, WPARAM wp, LPARAM lp);
    virtual INT_PTR onOtherMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    virtual void onDrawItem(LPARAM lp);
    virtual void onMeasureItem(LPARAM lp);
    virtual LRESULT onNotify(WPARAM wp, LPARAM lp);
    // Creates the dialog as a child or owned window of parent.
    virtual BOOL create(const W32Wnd& parent, const char* templateName);
    virtual BOOL destroy();

    // The procedure of the library's dialogs, and of the file dialog's hook
    // (its object comes from the OPENFILENAME record's custom data).
    static INT_PTR CALLBACK dialogProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    static UINT_PTR CALLBACK hookProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    // First and last private message of the library's dialogs.
    static constexpr UINT kUserFirst = WM_USER;
    static constexpr UINT kUserLast = 0x7E8;

protected:
    const char* name_ = nullptr;

private:
    static INT_PTR dispatch(W32Dialog* self, HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
};
