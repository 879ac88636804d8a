#pragma once
// The recorder book page of the book box: its menu button, its list and the
// list's scroll bar.
#include "framework/Controls.h"
#include "ui/books/recorder/CEleMacroView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class TvkEleMacro : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleMacro, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 182;
    static constexpr UINT kMenuButtonId = 1848;
    static constexpr UINT kScrollBarId = 1850;

    TvkEleMacro() : CPaletteDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CScrollBar scrollBar;
    CEleMacroView list;
    CMenuButton menuButton;
};
