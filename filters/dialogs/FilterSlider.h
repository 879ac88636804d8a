#pragma once
// The slider every filter dialog binds: the command panel's custom slider
// on the template's trackbar, with the range, position and redraw idiom the
// dialogs use.
#include "ui/controls/FCustomSimpleSlider.h"
#include "ui/controls/SliderNotify.h"

class CDataExchange;

class FilterSlider {
public:
    void bind(CDataExchange* dx, int id);
    void setRange(int low, int high);
    // Moves the thumb, repainting the old and the new place.
    void setPos(int value);
    int pos() const { return control.pos[0]; }
    bool bound() const { return control.m_hWnd != nullptr; }

    // A slider notification's code and first thumb; false for anything else.
    static bool read(const NMHDR* hdr, UINT& code, int& value);

    FCustomSimpleSlider control;
};
