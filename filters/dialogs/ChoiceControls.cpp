#include "filters/dialogs/ChoiceControls.h"

namespace ChoiceControls {

void fillList(HWND dialog, int listId, std::initializer_list<const char*> items, int32_t selected)
{
    ::SendDlgItemMessageA(dialog, listId, CB_RESETCONTENT, 0, 0);
    for (const char* text : items)
        ::SendDlgItemMessageA(dialog, listId, CB_ADDSTRING, 0, LPARAM(text));
    selectItem(dialog, listId, selected);
}

void selectItem(HWND dialog, int listId, int32_t selected)
{
    ::SendDlgItemMessageA(dialog, listId, CB_SETCURSEL, WPARAM(selected), 0);
}

int32_t selection(HWND dialog, int listId, int32_t fallback)
{
    const LRESULT i = ::SendDlgItemMessageA(dialog, listId, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? fallback : int32_t(i);
}

void checkRadio(HWND dialog, std::initializer_list<int> ids, int32_t index)
{
    int32_t k = 0;
    for (int id : ids)
        ::CheckDlgButton(dialog, id, k++ == index ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace ChoiceControls
