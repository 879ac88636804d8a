#pragma once
// The program's option pages inside Tarvlib's file dialogs: a modeless
// child dialog from the program's templates that the library creates,
// fills from an option record, reads back and destroys. The library owns
// and deletes the page object, so it does not delete itself.
#include "imagelib/core/IMGIO.h"
#include "ui/controls/CModelessDialog.h"

class QVFileSubDialog : public CModelessDialog, public iIMGIO::DLGUI {
public:
    // The library's private notification to its pages.
    static constexpr UINT kLibraryNotify = WM_USER + 200;

    explicit QVFileSubDialog(UINT templateId) : templateId_(templateId) {}
    ~QVFileSubDialog() override;

    // The library's side.
    iIMGIO::Wnd create(iIMGIO::Wnd parent, int param) override;
    int destroy() override;
    int setInfo(iIMGIO::DLGINFO* info, int param) override;
    int update() override;

    // The page's side.
    virtual bool setData(iIMGIO::DLGINFO* record, int value);
    virtual bool initData() { return true; }
    // Called through update and again when the window goes.
    virtual bool getData() { return true; }
    virtual bool onLibraryNotify(WPARAM, LPARAM) { return true; }

    bool OnInitDialog() override;
    bool OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    // The window goes; the object stays the library's.
    void PostNcDestroy() override;

    UINT templateId() const { return templateId_; }
    iIMGIO::DLGINFO* record() const { return record_; }

protected:
    UINT templateId_;
    iIMGIO::DLGINFO* record_ = nullptr;
    int value_ = 0;
};
