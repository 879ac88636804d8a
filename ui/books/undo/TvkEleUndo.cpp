#include "ui/books/undo/TvkEleUndo.h"

#include "ui/books/box/BookPageFrame.h"

FW_MESSAGES(TvkEleUndo)
{
    return {
        fw::on<WM_SIZE>(&TvkEleUndo::OnSize),
    };
}

bool TvkEleUndo::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 59, scrollBar, kScrollBarId);
    list.SubclassDlgItem(CEleUndoView::kControlId, this);
    EnableToolTips();
    return true;
}

void TvkEleUndo::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
}

void TvkEleUndo::OnShow()
{
    ++shownCount;
    if (scrollBar.m_hWnd) {
        scrollBar.SetScrollRange(0, 0);
        scrollBar.SetScrollPos(0);
    }
}
