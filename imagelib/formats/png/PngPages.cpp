// The PNG save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/png/PngIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"

namespace PNG_FILE::PNGDLG {

namespace page = tarv::page;

class SAVEOPT : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kColours = 1099, kDither = 1100, kInterlace = 1101, kFilter = 1102 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_PNG_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        page::fillColourDither(wnd_, kColours, kColourRows, 9, kDither, kDitherRows);
        page::fillList(wnd_, kFilter, kFilterRows, 5);
        return 1;
    }
    void show(SAVEINFO& r) override
    {
        page::selectColourDither(wnd_, kColours, r.colourChoice, 9, kDither, r.ditherChoice);
        page::select(wnd_, kFilter, page::row(r.filterChoice, 5));
        page::check(wnd_, kInterlace, r.interlace != 0);
        r.shown = 1;
        page::enable(wnd_, kDither, kColourRows[page::row(r.colourChoice, 9)].colours != 0);
    }
    void store(SAVEINFO& r) override
    {
        if (r.shown && wnd_) {
            r.colourChoice = page::selectionOr(wnd_, kColours, r.colourChoice);
            r.ditherChoice = page::selectionOr(wnd_, kDither, r.ditherChoice);
            r.filterChoice = page::selectionOr(wnd_, kFilter, r.filterChoice);
            r.interlace = page::checked(wnd_, kInterlace) ? 1 : 0;
        }
        storeChoice(r);
    }
    void command(int id, const W32Wnd&, int code) override
    {
        SAVEINFO* r = record();
        if (!r || id != kColours || code != CBN_SELCHANGE)
            return;
        r->colourChoice = page::selectionOr(wnd_, kColours, r->colourChoice);
        page::enable(wnd_, kDither, kColourRows[page::row(r->colourChoice, 9)].colours != 0);
    }
};

} // namespace PNG_FILE::PNGDLG

namespace tarv::pages {
iIMGIO::DLGUI* pngSave() { return onePage<PNG_FILE::PNGDLG::SAVEOPT>(); }
} // namespace tarv::pages
