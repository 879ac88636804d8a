#pragma once
// The program's shared palette font (9 points of "ＭＳ Ｐゴシック") for the
// boxes and pages created while it lives, so that window shots show them
// with the program's text sizes. Without it their own controls take the
// system font, which their 12-pixel labels clip.
#include <windows.h>

#include "ui/controls/PaletteDialog.h"

class PaletteShotFont {
public:
    PaletteShotFont()
    {
        LOGFONTA lf{};
        HDC dc = ::GetDC(nullptr);
        lf.lfHeight = -::MulDiv(90, ::GetDeviceCaps(dc, LOGPIXELSY), 720);
        ::ReleaseDC(nullptr, dc);
        lf.lfCharSet = SHIFTJIS_CHARSET;
        ::lstrcpyA(lf.lfFaceName, "ＭＳ Ｐゴシック");
        font_ = ::CreateFontIndirectA(&lf);
        CPaletteDialog::SetPaletteFont(font_);
    }
    ~PaletteShotFont()
    {
        CPaletteDialog::SetPaletteFont(nullptr);
        if (font_)
            ::DeleteObject(font_);
    }
    PaletteShotFont(const PaletteShotFont&) = delete;
    PaletteShotFont& operator=(const PaletteShotFont&) = delete;

private:
    HFONT font_ = nullptr;
};
