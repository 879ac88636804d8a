// The TIFF save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/tiff/TifIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"

namespace TIF_FILE::TIFDLG {

namespace page = tarv::page;

class SAVEOPT : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kColours = 1090, kDither = 1091, kCompression = 1094, kIntel = 1095, kMotorola = 1096 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_TIF_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        page::fillColourDither(wnd_, kColours, kColourRows, 9, kDither, kDitherRows);
        page::fillList(wnd_, kCompression, kCompressionRows, 3);
        return 1;
    }
    void show(SAVEINFO& r) override
    {
        page::selectColourDither(wnd_, kColours, r.colours, 9, kDither, r.dither);
        page::select(wnd_, kCompression, page::row(r.compression, 3));
        page::check(wnd_, kIntel, r.byteOrder == 0);
        page::check(wnd_, kMotorola, r.byteOrder == 1);
        r.active = 1;
        r.colours = page::selectionOr(wnd_, kColours, r.colours);
        page::enable(wnd_, kDither, kColourRows[page::row(r.colours, 9)].kind != 0);
    }
    void store(SAVEINFO& r) override
    {
        if (!wnd_)
            return;
        if (r.active) {
            r.colours = page::selectionOr(wnd_, kColours, r.colours);
            r.compression = page::selectionOr(wnd_, kCompression, r.compression);
            r.dither = page::selectionOr(wnd_, kDither, r.dither);
        }
        if (page::checked(wnd_, kIntel))
            r.byteOrder = 0;
        else if (page::checked(wnd_, kMotorola))
            r.byteOrder = 1;
        storeChoice(r);
    }
    void command(int id, const W32Wnd&, int code) override
    {
        SAVEINFO* r = record();
        if (!r || id != kColours || code != CBN_SELCHANGE)
            return;
        if (r->active)
            r->colours = page::selectionOr(wnd_, kColours, r->colours);
        page::enable(wnd_, kDither, kColourRows[page::row(page::selection(wnd_, kColours), 9)].kind != 0);
    }
};

} // namespace TIF_FILE::TIFDLG

namespace tarv::pages {
iIMGIO::DLGUI* tifSave() { return onePage<TIF_FILE::TIFDLG::SAVEOPT>(); }
} // namespace tarv::pages
