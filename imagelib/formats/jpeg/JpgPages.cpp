// The JPEG load and save option pages.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace JPG_FILE::JPGDLG {

namespace page = tarv::page;

class LoadOpt : public QVFileDlg<LOADINFO> {
public:
    enum : int { kDpi = 1063, kGrey = 1068 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_JPG_OPTIONS"; }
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
        page::check(wnd_, kGrey, r->grey != 0);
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
        r->grey = page::checked(wnd_, kGrey) ? 1 : 0;
        r->active = 0;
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

private:
    std::unique_ptr<W32NumEdit> dpi_;
};

class SaveOpt : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kQuality = 1002, kProgressive = 1098 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_JPG_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        page::fillList(wnd_, kQuality, kQualityRows, 4);
        return 1;
    }
    int showInfo(int) override
    {
        SAVEINFO* r = record();
        if (!r || !wnd_)
            return 1;
        page::select(wnd_, kQuality, page::row(r->quality, 4));
        page::check(wnd_, kProgressive, r->progressive != 0);
        r->active = 1;
        return 1;
    }
    int storeInfo() override
    {
        SAVEINFO* r = record();
        if (!r || !wnd_)
            return 1;
        r->quality = page::selectionOr(wnd_, kQuality, r->quality);
        r->progressive = page::checked(wnd_, kProgressive) ? 1 : 0;
        r->active = 0;
        return 1;
    }
};

} // namespace JPG_FILE::JPGDLG

namespace tarv::pages {
iIMGIO::DLGUI* jpgLoad()
{
    static JPG_FILE::JPGDLG::LoadOpt page;
    return &page;
}
iIMGIO::DLGUI* jpgSave()
{
    static JPG_FILE::JPGDLG::SaveOpt page;
    return &page;
}
} // namespace tarv::pages
