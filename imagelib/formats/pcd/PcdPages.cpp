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
// The row number is stored as sizeChoice, so the order must match sizeOf in PcdIO.cpp: 0 is 192 x
// 128, 1 is 384 x 256, 2 is 768 x 512.
const SizeRow kSizeRows[3] = {{"192 x 128"}, {"384 x 256"}, {"768 x 512"}};
} // namespace

// The base template is given the grey and shown fields of LoadInfo; this class adds the size list,
// filled in initMore, set from sizeChoice in showMore and written back in storeMore.
class PcdIO::LoadOptDlg : public DpiLoadPage<PcdIO::LoadInfo, &PcdIO::LoadInfo::grey, &PcdIO::LoadInfo::shown> {
public:
    enum : int { kDpi = 1061, kSize = 1062, kGrey = 1065 };
    LoadOptDlg() : DpiLoadPage("IDD_0_OPEN_PCD_OPTIONS", kDpi, kGrey) {}

protected:
    void initMore() override { page::fillList(wnd_, kSize, kSizeRows, 3); }
    void showMore(LoadInfo& r) override { page::select(wnd_, kSize, page::row(r.sizeChoice, 3)); }
    void storeMore(LoadInfo& r) override { r.sizeChoice = page::selectionOr(wnd_, kSize, r.sizeChoice); }
};

} // namespace PCD_FILE

namespace tarv::pages {
iIMGIO::DLGUI* pcdLoad() { return onePage<PCD_FILE::PcdIO::LoadOptDlg>(); }
} // namespace tarv::pages
