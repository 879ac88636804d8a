#include "ui/books/channels/TvkEleChannel.h"

#include "ui/books/box/BookPageFrame.h"

FW_MESSAGES(TvkEleChannel)
{
    return {
        fw::on<WM_SIZE>(&TvkEleChannel::OnSize),
    };
}

bool TvkEleChannel::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 109, scrollBar, kScrollBarId);
    list.SubclassDlgItem(CEleChannelView::kControlId, this);
    EnableToolTips();
    return true;
}

void TvkEleChannel::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
}
