/*
 * Sets up a tab control whose tabs show pictures instead of text, tab i using image i of the list
 * built from bitmap resources.
 */
#include "ui/color/box/CColTabCtrl.h"

#include <commctrl.h>

#include "framework/App.h"

const char* CColTabCtrl::TipOfTab(int index)
{
    static const char* const kTips[] = {"ｻﾝﾌﾟﾙ", "ﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞｰｼｮﾝ", "ﾃｸｽﾁｬ"};
    return index >= 1 && index <= 4 ? kTips[index] : kTips[0];
}

HIMAGELIST CColTabCtrl::MakeImages(const UINT* bitmaps, int count)
{
    HIMAGELIST list = ::ImageList_Create(14, 13, ILC_COLOR8 | ILC_MASK, count, 1);
    for (int i = 0; list && i < count; ++i) {
        // The image list keeps its own copy, so each bitmap can be deleted right away; mid-grey
        // pixels become transparent.
        HBITMAP b = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmaps[i]));
        ::ImageList_AddMasked(list, b, RGB(128, 128, 128));
        ::DeleteObject(b);
    }
    return list;
}

void CColTabCtrl::AddIconTabs(HIMAGELIST images, int count)
{
    SetImageList(images);
    SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(24, 16));
    SendMessage(TCM_SETPADDING, 0, MAKELPARAM(4, 3));
    for (int i = 0; i < count; ++i)
        InsertItem(i, "", i);
}
