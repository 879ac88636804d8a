// The PNG save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/common/PaletteSavePage.h"
#include "imagelib/formats/png/PngIO.h"

namespace PNG_FILE::PNGDLG {

namespace page = tarv::page;

// Keeps the save record and the page's controls in step: show fills the controls from the record,
// store copies them back, and command follows a colour change at once so the dither control
// matches it.
class SAVEOPT : public PaletteSavePage<SAVEINFO> {
public:
    enum : int { kColours = 1099, kDither = 1100, kInterlace = 1101, kFilter = 1102 };
    SAVEOPT() : PaletteSavePage("IDD_0_SAVE_PNG_OPTIONS", kColours, kDither) {}
    void initMore() override { page::fillList(wnd_, kFilter, kFilterRows, 5); }
    void show(SAVEINFO& r) override
    {
        showChoices(r);
        page::select(wnd_, kFilter, page::row(r.filterChoice, 5));
        page::check(wnd_, kInterlace, r.interlace != 0);
        enableDither(r.palette.colourChoice);
    }
    void store(SAVEINFO& r) override
    {
        // Without a shown page and a window there are no controls to read, so the record keeps its
        // values and storeChoice below still runs on them.
        if (r.palette.shown && wnd_) {
            readChoices(r);
            r.filterChoice = page::selectionOr(wnd_, kFilter, r.filterChoice);
            r.interlace = page::checked(wnd_, kInterlace) ? 1 : 0;
        }
        r.palette.storeChoice();
    }
    void command(int id, const W32Wnd&, int code) override
    {
        SAVEINFO* r = record();
        if (!r || !colourChanged(id, code))
            return;
        // The record takes the new colour first, because enableDither is given the value from it.
        readColour(*r);
        enableDither(r->palette.colourChoice);
    }
};

} // namespace PNG_FILE::PNGDLG

namespace tarv::pages {
iIMGIO::DLGUI* pngSave() { return onePage<PNG_FILE::PNGDLG::SAVEOPT>(); }
} // namespace tarv::pages
