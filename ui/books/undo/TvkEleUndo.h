#pragma once
// The undo book page of the book box: its menu button, its list and the
// list's scroll bar.
#include "framework/Controls.h"
#include "ui/books/undo/CEleUndoView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

class DocImage;

class TvkEleUndo : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleUndo, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 145;
    static constexpr UINT kMenuButtonId = 1380;
    static constexpr UINT kScrollBarId = 1384;

    TvkEleUndo() : CPaletteDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }
    // The active document, or null; the book box hands it on.
    void SetDocument(DocImage* image) { document = image; }
    // The box shows the page: the scroll bar is brought up to date.
    void OnShow();
    int shownCount = 0;
    DocImage* document = nullptr;

    CScrollBar scrollBar;
    CEleUndoView list;
    CMenuButton menuButton;
};
