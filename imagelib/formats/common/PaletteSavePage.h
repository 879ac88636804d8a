#pragma once
// A save page with the colour and dither lists over a record derived from
// tarv::fmt::PaletteSaveInfo. The page fills the lists from the record's
// rows, shows and reads its choices and keeps the dither list for palette
// rows only; the format's page adds its own controls.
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
        tarv::page::fillColourDither(this->wnd_, coloursId_, INFO::kRows, kCount, ditherId_, tarv::fmt::kDitherRows);
        initMore();
        return 1;
    }

protected:
    virtual void initMore() {}
    // Selects the record's rows; the page holds the record from now on.
    void showChoices(INFO& r)
    {
        tarv::page::selectColourDither(this->wnd_, coloursId_, r.colourChoice, kCount, ditherId_, r.ditherChoice);
        r.shown = 1;
    }
    void readChoices(INFO& r)
    {
        readColour(r);
        r.ditherChoice = tarv::page::selectionOr(this->wnd_, ditherId_, r.ditherChoice);
    }
    void readColour(INFO& r) { r.colourChoice = tarv::page::selectionOr(this->wnd_, coloursId_, r.colourChoice); }
    // The colour list's selection, or -1.
    int selectedColour() const { return tarv::page::selection(this->wnd_, coloursId_); }
    // A full-colour row has nothing to dither.
    void enableDither(int32_t colourChoice)
    {
        tarv::page::enable(this->wnd_, ditherId_, INFO::kRows[tarv::page::row(colourChoice, kCount)].kind != 0);
    }
    bool colourChanged(int id, int code) const { return id == coloursId_ && code == CBN_SELCHANGE; }

private:
    static constexpr int kCount = INFO::kRowCount;
    const char* name_;
    int coloursId_;
    int ditherId_;
};
