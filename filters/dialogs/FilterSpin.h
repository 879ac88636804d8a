#pragma once
// The spin every filter dialog binds: the command panel's custom spin on the
// template's up-down control, with its edit box as buddy.
#include "ui/controls/FCustomSpin.h"

class CDataExchange;

class FilterSpin {
public:
    void bind(CDataExchange* dx, int id, int buddyId);
    void setRange(int low, int high);
    // Moves to a value and writes the buddy (whose change handler runs).
    void setPos(int value);
    // Moves to a value without touching the buddy: the edit was typed in.
    void showValue(int value);
    int pos() const { return control.value; }
    bool bound() const { return control.m_hWnd != nullptr; }

    // A spin notification's code (1 up, 2 handle pressed, 3 drag step, 4
    // released, 5 down) and value; false for anything else.
    static bool read(const NMHDR* hdr, UINT& code, int& value);

    FCustomSpin control;
};
