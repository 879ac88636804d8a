/*
 * Answers the ANSI tooltip request for a tab with a fixed text chosen by index, copied into the
 * request's own buffer so that no other storage is needed.
 */
#include "ui/books/box/CEleTabCtrl.h"

#include <commctrl.h>

#include <cstring>

FW_MESSAGES(CEleTabCtrl)
{
    return {
        fw::tooltip(&CEleTabCtrl::OnToolTipText),
    };
}

const char* CEleTabCtrl::TabTip(int index)
{
    switch (index) {
    case 1:
        return "ﾁｬﾝﾈﾙ";
    case 2:
        return "選択ﾌﾞｯｸ";
    case 3:
        return "ｱﾝﾄﾞｩﾌﾞｯｸ";
    case 4:
        return "ﾚｺｰﾀﾞﾌﾞｯｸ";
    default:
        return "ﾚｲﾔ";
    }
}

bool CEleTabCtrl::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    if (!nm || nm->code != TTN_NEEDTEXTA)
        return false;
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    // Tools named by window handle are the box's, not a tab.
    if (tt->uFlags & TTF_IDISHWND)
        return false;
    const char* text = TabTip(int(nm->idFrom));
    std::strncpy(tt->szText, text, sizeof tt->szText - 1);
    // strncpy adds no terminator when the text fills the copied length, so the last byte is set by
    // hand.
    tt->szText[sizeof tt->szText - 1] = '\0';
    tt->lpszText = tt->szText;
    if (result)
        *result = 0;
    return true;
}
