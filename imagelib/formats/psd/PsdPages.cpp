// The Photoshop load option page.
#include <memory>

#include "imagelib/core/Pages.h"
#include "imagelib/formats/psd/PsdIO.h"
#include "imagelib/win/DpiLoadPage.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"
#include "imagelib/win/W32NumEdit.h"

namespace PSD_FILE::PSDDLG {

namespace page = tarv::page;

class LOADOPT : public DpiLoadPage<LOADINFO> {
public:
    LOADOPT() : DpiLoadPage(kDpi) {}
    enum : int { kDpi = 1082, kCompatible = 1083 };
    const char* templateName(HWND, int) override { return "IDD_0_OPEN_PSD_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        makeDpiField();
        return 1;
    }
    int showInfo(int) override
    {
        LOADINFO* r = record();
        if (!r || !wnd_)
            return 1;
        showDpi(*r);
        page::check(wnd_, kCompatible, r->compatible != 0);
        r->active = 1;
        return 1;
    }
    int storeInfo() override
    {
        LOADINFO* r = record();
        if (!r || !wnd_)
            return 1;
        storeDpi(*r);
        r->compatible = page::checked(wnd_, kCompatible) ? 1 : 0;
        r->active = 0;
        return 1;
    }
    void command(int id, const W32Wnd&, int code) override
    {
        if (id == kCompatible && code == BN_CLICKED && record())
            record()->compatible = page::checked(wnd_, kCompatible) ? 1 : 0;
    }
};

} // namespace PSD_FILE::PSDDLG

namespace tarv::pages {
iIMGIO::DLGUI* psdLoad()
{
    static PSD_FILE::PSDDLG::LOADOPT page;
    return &page;
}
} // namespace tarv::pages
