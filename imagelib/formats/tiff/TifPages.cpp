// The TIFF save option page.
#include "imagelib/core/Pages.h"
#include "imagelib/formats/common/PaletteSavePage.h"
#include "imagelib/formats/tiff/TifIO.h"

namespace TIF_FILE::TIFDLG {

namespace page = tarv::page;

// The base class serves the colour and dither rows; this class adds the compression list and the
// byte order pair.
class SAVEOPT : public PaletteSavePage<SAVEINFO> {
public:
    enum : int { kColours = 1090, kDither = 1091, kCompression = 1094, kIntel = 1095, kMotorola = 1096 };
    SAVEOPT() : PaletteSavePage("IDD_0_SAVE_TIF_OPTIONS", kColours, kDither) {}
    void initMore() override { page::fillList(wnd_, kCompression, kCompressionRows, 3); }
    void show(SAVEINFO& r) override
    {
        showChoices(r);
        page::select(wnd_, kCompression, page::row(r.compression, 3));
        // Byte order 0 checks Intel and 1 checks Motorola; with another value neither is checked.
        page::check(wnd_, kIntel, r.byteOrder == 0);
        page::check(wnd_, kMotorola, r.byteOrder == 1);
        readColour(r);
        enableDither(r.palette.colourChoice);
    }
    void store(SAVEINFO& r) override
    {
        if (!wnd_)
            return;
        // Unless palette.shown is set, the compression and colour rows are not read and the record
        // keeps its values. The byte order below is read either way.
        if (r.palette.shown) {
            readChoices(r);
            r.compression = page::selectionOr(wnd_, kCompression, r.compression);
        }
        // With neither button checked the record keeps its byte order.
        if (page::checked(wnd_, kIntel))
            r.byteOrder = 0;
        else if (page::checked(wnd_, kMotorola))
            r.byteOrder = 1;
        r.palette.storeChoice();
    }
    void command(int id, const W32Wnd&, int code) override
    {
        SAVEINFO* r = record();
        if (!r || !colourChanged(id, code))
            return;
        if (r->palette.shown)
            readColour(*r);
        // show goes by the record, but this goes by the row now selected, so dither follows it
        // even when the record was not updated.
        enableDither(selectedColour());
    }
};

} // namespace TIF_FILE::TIFDLG

namespace tarv::pages {
iIMGIO::DLGUI* tifSave() { return onePage<TIF_FILE::TIFDLG::SAVEOPT>(); }
} // namespace tarv::pages
