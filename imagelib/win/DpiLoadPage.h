#pragma once
// A load option page with a resolution field: the field is filled from the
// record (and locked when the record fixes it), stored back, and follows
// the resolution of each file the dialog finds.
#include <cstdint>
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

template <class INFO>
class DpiLoadPage : public QVFileDlg<INFO> {
public:
    int notify(uint32_t header, const tarv::PageNotice* n) override
    {
        if (n && dpi_ && (header & tarv::kNoticeKindMask) == tarv::kNoticeFile && (header & tarv::kNoticeFound) &&
            (header & tarv::kNoticeHeader))
            dpi_->setValue(n->info.pix.xDpi > n->info.pix.yDpi ? n->info.pix.xDpi : n->info.pix.yDpi);
        return 1;
    }
    void cleanup() override { dpi_.reset(); }

protected:
    explicit DpiLoadPage(int dpiId) : dpiId_(dpiId) {}
    void makeDpiField() { dpi_ = std::make_unique<W32NumEdit>(this->wnd_, dpiId_); }
    void showDpi(const INFO& r)
    {
        if (dpi_)
            dpi_->setValue(r.head.dpi);
        if (r.head.dpi > 0)
            tarv::page::enable(this->wnd_, dpiId_, false);
    }
    void storeDpi(INFO& r)
    {
        if (dpi_)
            r.head.dpi = int32_t(dpi_->value());
    }

private:
    int dpiId_;
    std::unique_ptr<W32NumEdit> dpi_;
};
