// The Photo CD load option page.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/pcd/PcdIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace PCD_FILE {

namespace page = tarv::page;

namespace {
struct SizeRow {
    const char* label;
};
const SizeRow kSizeRows[3] = {{"192 x 128"}, {"384 x 256"}, {"768 x 512"}};
} // namespace

class PcdIO::LoadOptDlg : public QVFileDlg<PcdIO::LoadInfo> {
public:
    enum : int { kDpi = 1061, kSize = 1062, kGrey = 1065 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_PCD_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        dpi_ = std::make_unique<W32NumEdit>(wnd_, kDpi);
        page::fillList(wnd_, kSize, kSizeRows, 3);
        return 1;
    }
    int showInfo(int) override
    {
        LoadInfo* r = record();
        if (!r || !wnd_)
            return 1;
        if (dpi_)
            dpi_->setValue(r->head.dpi);
        if (r->head.dpi > 0)
            page::enable(wnd_, kDpi, false);
        page::check(wnd_, kGrey, r->grey != 0);
        page::select(wnd_, kSize, page::row(r->sizeChoice, 3));
        r->shown = 1;
        return 1;
    }
    int storeInfo() override
    {
        LoadInfo* r = record();
        if (!r || !wnd_)
            return 1;
        if (dpi_)
            r->head.dpi = int32_t(dpi_->value());
        r->grey = page::checked(wnd_, kGrey) ? 1 : 0;
        r->sizeChoice = page::selectionOr(wnd_, kSize, r->sizeChoice);
        r->shown = 0;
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

} // namespace PCD_FILE

namespace tarv::pages {
iIMGIO::DLGUI* pcdLoad()
{
    static PCD_FILE::PcdIO::LoadOptDlg page;
    return &page;
}
} // namespace tarv::pages
