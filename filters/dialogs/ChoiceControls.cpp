/*
 * Wraps a dialog's combo box and radio button messages in free functions that keep no state. Both
 * fillList forms end in selectItem, so an index given with the texts acts like one set later.
 */
#include "filters/dialogs/ChoiceControls.h"

namespace ChoiceControls {

void fillList(HWND dialog, int listId, std::initializer_list<const char*> items, int32_t selected)
{
    fillList(dialog, listId, items.begin(), items.size(), selected);
}

void fillList(HWND dialog, int listId, const char* const* items, size_t count, int32_t selected)
{
    ::SendDlgItemMessageA(dialog, listId, CB_RESETCONTENT, 0, 0);
    for (size_t k = 0; k < count; ++k)
        ::SendDlgItemMessageA(dialog, listId, CB_ADDSTRING, 0, LPARAM(items[k]));
    selectItem(dialog, listId, selected);
}

// CB_SETCURSEL takes -1 as "no selection", which selection() then reports as its fallback.
void selectItem(HWND dialog, int listId, int32_t selected)
{
    ::SendDlgItemMessageA(dialog, listId, CB_SETCURSEL, WPARAM(selected), 0);
}

int32_t selection(HWND dialog, int listId, int32_t fallback)
{
    const LRESULT i = ::SendDlgItemMessageA(dialog, listId, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? fallback : int32_t(i);
}

// An index that matches no position, such as -1, leaves the whole group clear.
void checkRadio(HWND dialog, std::initializer_list<int> ids, int32_t index)
{
    int32_t k = 0;
    for (int id : ids)
        ::CheckDlgButton(dialog, id, k++ == index ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace ChoiceControls
