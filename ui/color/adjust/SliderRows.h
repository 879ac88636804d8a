#pragma once
// Rows of a number edit and its slider over one field of a parameter block,
// as the hue dialogs lay them out.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "filters/dialogs/CFilterDialog.h"
#include "filters/dialogs/FilterSlider.h"

template <class Params>
struct SliderRow {
    int editId, sliderId, low, high;
    int32_t Params::*field;
    FilterSlider* slider;
};

// Binds every slider; when saving, every edit is checked against its row's
// range before the block takes any of them.
template <class Params, size_t N>
void exchangeSliderRows(CDataExchange* dx, const SliderRow<Params> (&rows)[N], Params& block)
{
    for (const SliderRow<Params>& row : rows)
        row.slider->bind(dx, row.sliderId);
    if (!dx->m_bSaveAndValidate)
        return;
    int32_t v[N];
    for (size_t i = 0; i < N; ++i) {
        int x = block.*rows[i].field;
        DDX_Text(dx, rows[i].editId, x);
        DDV_MinMaxInt(dx, x, rows[i].low, rows[i].high);
        v[i] = x;
    }
    for (size_t i = 0; i < N; ++i)
        block.*rows[i].field = v[i];
}

// Sliders stepping 1 by line and 10 by page over their row's range, with
// ticks (and a middle tick when asked); edits of at most `digits` characters.
template <class Params, size_t N>
void setUpSliderRows(CWnd* dialog, const SliderRow<Params> (&rows)[N], int digits, bool middleTick)
{
    for (const SliderRow<Params>& row : rows) {
        row.slider->control.lineSize = 1;
        row.slider->control.pageSize = 10;
        row.slider->control.showTicks = 1;
        if (middleTick)
            row.slider->control.showMiddleTick = 1;
        row.slider->setRange(row.low, row.high);
        ::SendDlgItemMessageA(dialog->m_hWnd, row.editId, EM_LIMITTEXT, WPARAM(digits), 0);
    }
}

// Every row's slider and edit showing the block.
template <class Params, size_t N>
void showSliderRows(CWnd* dialog, const SliderRow<Params> (&rows)[N], const Params& block)
{
    for (const SliderRow<Params>& row : rows) {
        row.slider->setPos(block.*row.field);
        setDlgItemNumber(dialog, row.editId, block.*row.field);
    }
}
