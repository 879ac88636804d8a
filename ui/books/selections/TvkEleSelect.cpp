#include "ui/books/selections/TvkEleSelect.h"

#include "ui/books/box/BookPageFrame.h"

FW_MESSAGES(TvkEleSelect)
{
    return {
        fw::on<WM_SIZE>(&TvkEleSelect::OnSize),
    };
}

bool TvkEleSelect::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 78, scrollBar, kScrollBarId);
    list.SubclassDlgItem(CEleSelectView::kControlId, this);
    EnableToolTips();
    return true;
}

void TvkEleSelect::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
}
