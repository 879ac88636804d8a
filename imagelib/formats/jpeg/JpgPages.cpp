// The JPEG load and save option pages.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/win/DpiLoadPage.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace JPG_FILE::JPGDLG {

namespace page = tarv::page;

class LoadOpt : public DpiLoadPage<LOADINFO, &LOADINFO::grey, &LOADINFO::active> {
public:
    enum : int { kDpi = 1063, kGrey = 1068 };
    LoadOpt() : DpiLoadPage("IDD_0_OPEN_JPG_OPTIONS", kDpi, kGrey) {}
};

class SaveOpt : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kQuality = 1002, kProgressive = 1098 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_JPG_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        // The list is filled from kQualityRows in order, so a row's index in the list is the value
        // that the record keeps as its quality.
        page::fillList(wnd_, kQuality, kQualityRows, 4);
        return 1;
    }
    void show(SAVEINFO& r) override
    {
        page::select(wnd_, kQuality, page::row(r.quality, 4));
        page::check(wnd_, kProgressive, r.progressive != 0);
        // Marks the record as held by the page; store clears the mark again once it has read the
        // controls back.
        r.active = 1;
    }
    void store(SAVEINFO& r) override
    {
        // Without a window there are no controls to read, so the record stays as it was, its
        // active mark included.
        if (!wnd_)
            return;
        // The present quality goes in as the fallback for a list with no selection.
        r.quality = page::selectionOr(wnd_, kQuality, r.quality);
        r.progressive = page::checked(wnd_, kProgressive) ? 1 : 0;
        r.active = 0;
    }
};

} // namespace JPG_FILE::JPGDLG

namespace tarv::pages {
iIMGIO::DLGUI* jpgLoad() { return onePage<JPG_FILE::JPGDLG::LoadOpt>(); }
iIMGIO::DLGUI* jpgSave() { return onePage<JPG_FILE::JPGDLG::SaveOpt>(); }
} // namespace tarv::pages
