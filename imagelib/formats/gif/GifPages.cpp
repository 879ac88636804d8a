// The GIF save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/gif/GifIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"

namespace GIF_FILE::GIFDLG {

namespace page = tarv::page;

class SAVEOPT : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kColours = 1084, kDither = 1085, kInterlace = 1086 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_GIF_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        page::fillColourDither(wnd_, kColours, kColourRows, 8, kDither, kDitherRows);
        return 1;
    }
    void show(SAVEINFO& r) override
    {
        page::selectColourDither(wnd_, kColours, r.colourChoice, 8, kDither, r.ditherChoice);
        page::check(wnd_, kInterlace, r.interlace != 0);
        r.shown = 1;
    }
    void store(SAVEINFO& r) override
    {
        if (r.shown && wnd_) {
            r.colourChoice = page::selectionOr(wnd_, kColours, r.colourChoice);
            r.ditherChoice = page::selectionOr(wnd_, kDither, r.ditherChoice);
            r.interlace = page::checked(wnd_, kInterlace) ? 1 : 0;
        }
        storeChoice(r);
    }
};

} // namespace GIF_FILE::GIFDLG

namespace tarv::pages {
iIMGIO::DLGUI* gifSave() { return onePage<GIF_FILE::GIFDLG::SAVEOPT>(); }
} // namespace tarv::pages
