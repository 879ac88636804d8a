// The Photoshop load option page.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/psd/PsdIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace PSD_FILE::PSDDLG {

namespace page = tarv::page;

class LOADOPT : public QVFileDlg<LOADINFO> {
public:
    enum : int { kDpi = 1082, kCompatible = 1083 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_PSD_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        dpi_ = std::make_unique<W32NumEdit>(wnd_, kDpi);
        return 1;
    }
    int showInfo(int) override
    {
        LOADINFO* r = record();
        if (!r || !wnd_)
            return 1;
        if (dpi_)
            dpi_->setValue(r->head.dpi);
        if (r->head.dpi > 0)
            page::enable(wnd_, kDpi, false);
        page::check(wnd_, kCompatible, r->compatible != 0);
        r->active = 1;
        return 1;
    }
    int storeInfo() override
    {
        LOADINFO* r = record();
        if (!r || !wnd_)
            return 1;
        if (dpi_)
            r->head.dpi = int32_t(dpi_->value());
        r->compatible = page::checked(wnd_, kCompatible) ? 1 : 0;
        r->active = 0;
        return 1;
    }
    void command(int id, const W32Wnd&, int code) override
    {
        if (id == kCompatible && code == BN_CLICKED && record())
            record()->compatible = page::checked(wnd_, kCompatible) ? 1 : 0;
    }
    int notify(uint32_t header, const tarv::PageNotice* n) override
    {
        if (n && dpi_ && (header & tarv::kNoticeKindMask) == tarv::kNoticeFile && (header & tarv::kNoticeFound) &&
            (header & tarv::kNoticeHeader))
            dpi_->setValue(n->info.pix.xDpi > n->info.pix.yDpi ? n->info.pix.xDpi : n->info.pix.yDpi);
        return 1;
    }
    void cleanup() override { dpi_.reset(); }

private:
    std::unique_ptr<W32NumEdit> dpi_;
};

} // namespace PSD_FILE::PSDDLG

namespace tarv::pages {
iIMGIO::DLGUI* psdLoad()
{
    static PSD_FILE::PSDDLG::LOADOPT page;
    return &page;
}
} // namespace tarv::pages
