#pragma once
// Small control helpers of the option pages.
#include <windows.h>

#include <cstdint>

namespace tarv::page {

// Empties a drop-down list and adds count labels taken from rows.
template <class Row>
void fillList(HWND dlg, int id, const Row* rows, int count)
{
    HWND list = GetDlgItem(dlg, id);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rows[i].label));
}

inline int selection(HWND dlg, int id) { return int(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); }

// The selection, or keep when none is selected.
inline int32_t selectionOr(HWND dlg, int id, int32_t keep)
{
    int s = selection(dlg, id);
    return s >= 0 ? s : keep;
}

inline void select(HWND dlg, int id, int row) { SendDlgItemMessageA(dlg, id, CB_SETCURSEL, WPARAM(row), 0); }

inline bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
inline void check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
inline void enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }

// A row index from a record, kept inside the table.
inline int row(int32_t v, int count) { return v < 0 ? 0 : v >= count ? count - 1 : int(v); }

// A save page's colour list (count rows) and its dither list (two rows).
template <class ColourRow, class DitherRow>
void fillColourDither(HWND dlg, int colourId, const ColourRow* colours, int count, int ditherId,
                      const DitherRow* dither)
{
    fillList(dlg, colourId, colours, count);
    fillList(dlg, ditherId, dither, 2);
}
inline void selectColourDither(HWND dlg, int colourId, int32_t colour, int count, int ditherId, int32_t dither)
{
    select(dlg, colourId, row(colour, count));
    select(dlg, ditherId, row(dither, 2));
}

} // namespace tarv::page
