#pragma once
// A load option page with a resolution field and a check box: the field is
// filled from the record (and locked when the record fixes it), stored
// back, and follows the resolution of each file the dialog finds; the box
// shows the record's Flag, and Shown marks the record while the page shows
// it. A page adds its own controls in initMore, showMore and storeMore.
#include <cstdint>
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

template <class INFO, auto Flag, auto Shown>
class DpiLoadPage : public QVFileDlg<INFO> {
public:
    const char* templateName(HWND, int) override { return templateName_; }
    int initPage(const W32Wnd&, int) override
    {
        dpi_ = std::make_unique<W32NumEdit>(this->wnd_, dpiId_);
        initMore();
        return 1;
    }
    int showInfo(int) override
    {
        INFO* r = this->record();
        if (!r || !this->wnd_)
            return 1;
        if (dpi_)
            dpi_->setValue(r->head.dpi);
        if (r->head.dpi > 0)
            tarv::page::enable(this->wnd_, dpiId_, false);
        tarv::page::check(this->wnd_, checkId_, r->*Flag != 0);
        showMore(*r);
        r->*Shown = 1;
        return 1;
    }
    int storeInfo() override
    {
        INFO* r = this->record();
        if (!r || !this->wnd_)
            return 1;
        if (dpi_)
            r->head.dpi = int32_t(dpi_->value());
        r->*Flag = tarv::page::checked(this->wnd_, checkId_) ? 1 : 0;
        storeMore(*r);
        r->*Shown = 0;
        return 1;
    }
    int notify(uint32_t header, const tarv::PageNotice* n) override
    {
        if (n && dpi_ && (header & tarv::kNoticeKindMask) == tarv::kNoticeFile && (header & tarv::kNoticeFound) &&
            (header & tarv::kNoticeHeader))
            dpi_->setValue(n->info.pix.xDpi > n->info.pix.yDpi ? n->info.pix.xDpi : n->info.pix.yDpi);
        return 1;
    }
    void cleanup() override { dpi_.reset(); }

protected:
    DpiLoadPage(const char* templateName, int dpiId, int checkId)
        : templateName_(templateName), dpiId_(dpiId), checkId_(checkId)
    {
    }
    virtual void initMore() {}
    virtual void showMore(INFO&) {}
    virtual void storeMore(INFO&) {}

private:
    const char* templateName_;
    int dpiId_;
    int checkId_;
    std::unique_ptr<W32NumEdit> dpi_;
};
