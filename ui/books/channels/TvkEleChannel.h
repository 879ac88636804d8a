#pragma once
// The channel book page of the book box: its menu button, its list and the
// list's scroll bar.
#include "framework/Controls.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class TvkEleChannel : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleChannel, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 144;
    static constexpr UINT kMenuButtonId = 1370;
    static constexpr UINT kScrollBarId = 1374;

    TvkEleChannel() : CPaletteDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CScrollBar scrollBar;
    CEleChannelView list;
    CMenuButton menuButton;
};
