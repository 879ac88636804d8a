#pragma once
// The selection book page of the book box: its menu button, its list and the
// list's scroll bar.
#include "framework/Controls.h"
#include "ui/books/selections/CEleSelectView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class TvkEleSelect : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleSelect, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 146;
    static constexpr UINT kMenuButtonId = 1390;
    static constexpr UINT kScrollBarId = 1394;

    TvkEleSelect() : CPaletteDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CScrollBar scrollBar;
    CEleSelectView list;
    CMenuButton menuButton;
};
