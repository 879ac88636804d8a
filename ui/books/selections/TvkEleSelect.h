#pragma once
// The selection book page of the book box: its menu button, its list and the
// list's scroll bar.
#include <functional>
#include <memory>

#include "framework/Controls.h"
#include "ui/books/selections/CEleSelectView.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

namespace tv::books {
class BookReplayTarget;
class BookReplayRegistration;
}

class TvkEleSelect : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleSelect, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 146;
    static constexpr UINT kMenuButtonId = 1390;
    static constexpr UINT kScrollBarId = 1394;

    static constexpr UINT kMenu = 534;

    TvkEleSelect();
    ~TvkEleSelect() override;
    bool OnInitDialog() override;
    void OnDestroy();
    void OnMenuButton();
    void TrackMenu(const POINT& at);
    void GreyMenu(HMENU menu);
    void OnSelectionCommand(UINT id);
    // 1 done, 2 not possible: the selection book's steps.
    int RunStep(int step);
    // Tests see the menu instead of a modal track.
    static std::function<void(UINT menuId, HMENU sub)>& MenuTrackHook();
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // The scroll bar after the entries or the first row changed.
    void UpdateScroll();
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CScrollBar scrollBar;
    CEleSelectView list;
    CMenuButton menuButton;

private:
    std::unique_ptr<tv::books::BookReplayTarget> replay_;
    std::unique_ptr<tv::books::BookReplayRegistration> replayRegistration_;
};
