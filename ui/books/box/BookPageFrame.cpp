#include "ui/books/box/BookPageFrame.h"

#include "ui/controls/PaletteDialog.h"

namespace tv::books {

bool InitBookPage(CDialog& page, CMenuButton& button, UINT buttonId, int buttonWidth, CScrollBar& bar,
                  UINT barId)
{
    if (!button.SubclassDlgItem(buttonId, &page))
        return false;
    if (HFONT font = CPaletteDialog::PaletteFont())
        button.SetFont(font, false);
    button.MoveWindow(7, 2, buttonWidth, 18);
    if (bar.SubclassDlgItem(barId, &page)) {
        bar.SetScrollRange(0, 0);
        bar.SetScrollPos(0);
    }
    return true;
}

void PlaceBookPageList(CWnd& list, CScrollBar& bar, int cx, int cy)
{
    if (list.GetSafeHwnd())
        list.MoveWindow(0, kPageListTop, cx - 20, cy - 24);
    if (bar.GetSafeHwnd())
        bar.MoveWindow(cx - 18, kPageListTop, kPageScrollWidth, cy - 24);
}

}   // namespace tv::books
