#pragma once
// A save page with the colour and dither lists over a record whose palette
// is a tarv::fmt::PaletteChoice. The page fills the lists from its rows,
// shows and reads the choice and keeps the dither list for palette rows
// only; the format's page adds its own controls.
#include <cstdint>

#include "imagelib/formats/common/SaveChoices.h"
#include "imagelib/win/PageControls.h"
#include "imagelib/win/QVFileDlg.h"

template <class INFO>
class PaletteSavePage : public QVFileDlg<INFO> {
public:
    PaletteSavePage(const char* name, int coloursId, int ditherId)
        : name_(name), coloursId_(coloursId), ditherId_(ditherId)
    {
    }
    const char* templateName(HWND, int) override { return name_; }
    int initPage(const W32Wnd&, int) override
    {
        tarv::page::fillColourDither(this->wnd_, coloursId_, Choice::kRows, kCount, ditherId_, tarv::fmt::kDitherRows);
        initMore();
        return 1;
    }

protected:
    virtual void initMore() {}
    // Selects the record's rows; the page holds the record from now on.
    void showChoices(INFO& r)
    {
        tarv::page::selectColourDither(this->wnd_, coloursId_, r.palette.colourChoice, kCount, ditherId_,
                                       r.palette.ditherChoice);
        r.palette.shown = 1;
    }
    void readChoices(INFO& r)
    {
        readColour(r);
        r.palette.ditherChoice = tarv::page::selectionOr(this->wnd_, ditherId_, r.palette.ditherChoice);
    }
    void readColour(INFO& r)
    {
        r.palette.colourChoice = tarv::page::selectionOr(this->wnd_, coloursId_, r.palette.colourChoice);
    }
    // The colour list's selection, or -1.
    int selectedColour() const { return tarv::page::selection(this->wnd_, coloursId_); }
    // A full-colour row has nothing to dither.
    void enableDither(int32_t colourChoice)
    {
        tarv::page::enable(this->wnd_, ditherId_, Choice::kRows[tarv::page::row(colourChoice, kCount)].kind != 0);
    }
    bool colourChanged(int id, int code) const { return id == coloursId_ && code == CBN_SELCHANGE; }

private:
    using Choice = decltype(INFO::palette);
    static constexpr int kCount = Choice::kRowCount;
    const char* name_;
    int coloursId_;
    int ditherId_;
};
