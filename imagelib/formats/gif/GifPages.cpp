// The GIF save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/common/PaletteSavePage.h"
#include "imagelib/formats/gif/GifIO.h"

namespace GIF_FILE::GIFDLG {

namespace page = tarv::page;

// Edits the GIF save options: show() fills the controls from the record, and store() copies them
// back.
class SAVEOPT : public PaletteSavePage<SAVEINFO> {
public:
    enum : int { kColours = 1084, kDither = 1085, kInterlace = 1086 };
    SAVEOPT() : PaletteSavePage("IDD_0_SAVE_GIF_OPTIONS", kColours, kDither) {}
    void show(SAVEINFO& r) override
    {
        showChoices(r);
        page::check(wnd_, kInterlace, r.interlace != 0);
    }
    void store(SAVEINFO& r) override
    {
        // Controls are read only when palette.shown is set and the window exists; otherwise
        // interlace keeps its value, while storeChoice() still runs.
        if (r.palette.shown && wnd_) {
            readChoices(r);
            r.interlace = page::checked(wnd_, kInterlace) ? 1 : 0;
        }
        r.palette.storeChoice();
    }
};

} // namespace GIF_FILE::GIFDLG

namespace tarv::pages {
iIMGIO::DLGUI* gifSave() { return onePage<GIF_FILE::GIFDLG::SAVEOPT>(); }
} // namespace tarv::pages
