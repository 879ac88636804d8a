// The Photo CD load option page.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/pcd/PcdIO.h"
#include "imagelib/win/DpiLoadPage.h"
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

class PcdIO::LoadOptDlg : public DpiLoadPage<PcdIO::LoadInfo> {
public:
    LoadOptDlg() : DpiLoadPage(kDpi) {}
    enum : int { kDpi = 1061, kSize = 1062, kGrey = 1065 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_PCD_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        makeDpiField();
        page::fillList(wnd_, kSize, kSizeRows, 3);
        return 1;
    }
    int showInfo(int) override
    {
        LoadInfo* r = record();
        if (!r || !wnd_)
            return 1;
        showDpi(*r);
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
        storeDpi(*r);
        r->grey = page::checked(wnd_, kGrey) ? 1 : 0;
        r->sizeChoice = page::selectionOr(wnd_, kSize, r->sizeChoice);
        r->shown = 0;
        return 1;
    }
};

} // namespace PCD_FILE

namespace tarv::pages {
iIMGIO::DLGUI* pcdLoad()
{
    static PCD_FILE::PcdIO::LoadOptDlg page;
    return &page;
}
} // namespace tarv::pages
