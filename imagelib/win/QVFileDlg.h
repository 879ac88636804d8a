#pragma once
// The library's option pages: a dialog from the library's templates that
// is a page of the file dialogs. INFO is the page's option record, which
// begins with the record head.
#include <windows.h>

#include <type_traits>

#include "imagelib/core/IMGIO.h"
#include "imagelib/win/PageNotice.h"
#include "imagelib/win/W32Dialog.h"

template <class INFO>
class QVFileDlg : public W32Dialog, public iIMGIO::DLGUI {
public:
    QVFileDlg() : W32Dialog(nullptr) {}
    ~QVFileDlg() override = default;

    iIMGIO::Wnd create(iIMGIO::Wnd parent, int param) override
    {
        param_ = param;
        const char* name = templateName(static_cast<HWND>(parent), param);
        if (!name || !W32Dialog::create(W32Wnd(static_cast<HWND>(parent)), name))
            return nullptr;
        return wnd_;
    }
    using W32Dialog::create;
    int destroy() override { return W32Dialog::destroy(); }
    int setInfo(iIMGIO::DLGINFO* info, int param) override
    {
        info_ = info;
        return showInfo(param);
    }
    int update() override { return storeInfo(); }

    // The page's own operations.
    virtual const char* templateName(HWND, int) { return nullptr; }
    virtual void cleanup() {}
    // By default the record, when there is one, is shown once the page has
    // its window, and stored back whenever it is there.
    virtual int showInfo(int)
    {
        if (INFO* r = record(); r && wnd_)
            show(*r);
        return 1;
    }
    virtual int initPage(const W32Wnd&, int) { return 1; }
    virtual int storeInfo()
    {
        if (INFO* r = record())
            store(*r);
        return 1;
    }
    virtual void show(INFO&) {}
    virtual void store(INFO&) {}
    virtual void drawItem(const DRAWITEMSTRUCT&) {}
    virtual void command(int, const W32Wnd&, int) {}
    virtual int notify(uint32_t, const tarv::PageNotice*) { return 1; }

    // The option record, when the page holds one.
    INFO* record() const { return reinterpret_cast<INFO*>(info_); }

protected:
    INT_PTR onInitDialog(const W32Wnd& focus, LPARAM) override { return initPage(focus, param_); }
    void onDestroy() override
    {
        storeInfo();
        cleanup();
    }
    void onDrawItem(LPARAM lp) override
    {
        if (lp)
            drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    }
    void onCommand(int id, const W32Wnd& control, int code) override { command(id, control, code); }
    LRESULT onUserMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg != tarv::kPageNotify || !wp)
            return 0;
        return notify(*reinterpret_cast<const uint32_t*>(wp), reinterpret_cast<const tarv::PageNotice*>(lp));
    }

    int param_ = 0;

    static_assert(std::is_standard_layout_v<INFO>, "an option record begins with its head");
};

// The one page of its kind, kept for the library's life.
template <class Page>
iIMGIO::DLGUI* onePage()
{
    static Page page;
    return &page;
}
