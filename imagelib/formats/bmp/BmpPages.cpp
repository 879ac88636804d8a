// The BMP save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"

namespace BMP_FILE::BMPDLG {

namespace page = tarv::page;

class SAVEOPT : public QVFileDlg<SAVEINFO> {
public:
    enum : int { kColours = 1087, kDither = 1088 };
    const char* templateName(HWND, int) override { return "IDD_0_SAVE_BMP_OPTIONS"; }
    int initPage(const W32Wnd&, int) override
    {
        page::fillColourDither(wnd_, kColours, kColourRows, 9, kDither, kDitherRows);
        return 1;
    }
    void show(SAVEINFO& r) override
    {
        page::selectColourDither(wnd_, kColours, r.colourRow, 9, kDither, r.ditherRow);
        r.live = 1;
        r.colourRow = page::selectionOr(wnd_, kColours, r.colourRow);
        page::enable(wnd_, kDither, kColourRows[page::row(r.colourRow, 9)].kind != 0);
    }
    void store(SAVEINFO& r) override
    {
        if (r.live && wnd_) {
            r.colourRow = page::selectionOr(wnd_, kColours, r.colourRow);
            r.ditherRow = page::selectionOr(wnd_, kDither, r.ditherRow);
        }
        const ColourRow& row = kColourRows[page::row(r.colourRow, 9)];
        r.colours = row.colours;
        r.grey = row.grey;
        r.fixed = row.fixed;
        r.live = 0;
    }
    void command(int id, const W32Wnd&, int code) override
    {
        if (id == kColours && code == CBN_SELCHANGE)
            page::enable(wnd_, kDither, kColourRows[page::row(page::selection(wnd_, kColours), 9)].kind != 0);
    }
};

} // namespace BMP_FILE::BMPDLG

namespace tarv::pages {
iIMGIO::DLGUI* bmpSave() { return onePage<BMP_FILE::BMPDLG::SAVEOPT>(); }
} // namespace tarv::pages
