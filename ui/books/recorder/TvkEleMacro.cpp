#include "ui/books/recorder/TvkEleMacro.h"

#include "ui/books/box/BookPageFrame.h"

FW_MESSAGES(TvkEleMacro)
{
    return {
        fw::on<WM_SIZE>(&TvkEleMacro::OnSize),
    };
}

bool TvkEleMacro::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 60, scrollBar, kScrollBarId);
    list.SubclassDlgItem(CEleMacroView::kControlId, this);
    EnableToolTips();
    return true;
}

void TvkEleMacro::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
}
