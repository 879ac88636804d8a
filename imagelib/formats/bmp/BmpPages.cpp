// The BMP save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/bmp/BmpIO.h"
#include "imagelib/formats/common/PaletteSavePage.h"

namespace BMP_FILE::BMPDLG {

// The page with the colour choice and the dither control. command keeps the dither control in step
// whenever another colour choice is picked, just as show does at the start.
class SAVEOPT : public PaletteSavePage<SAVEINFO> {
public:
    enum : int { kColours = 1087, kDither = 1088 };
    SAVEOPT() : PaletteSavePage("IDD_0_SAVE_BMP_OPTIONS", kColours, kDither) {}
    void show(SAVEINFO& r) override
    {
        showChoices(r);
        readColour(r);
        enableDither(r.palette.colourChoice);
    }
    void store(SAVEINFO& r) override
    {
        // Without a shown choice or a window there is nothing to read back, so the record's values
        // stand; storeChoice runs either way.
        if (r.palette.shown && wnd_)
            readChoices(r);
        r.palette.storeChoice();
    }
    void command(int id, const W32Wnd&, int code) override
    {
        if (colourChanged(id, code))
            enableDither(selectedColour());
    }
};

} // namespace BMP_FILE::BMPDLG

namespace tarv::pages {
iIMGIO::DLGUI* bmpSave() { return onePage<BMP_FILE::BMPDLG::SAVEOPT>(); }
} // namespace tarv::pages
