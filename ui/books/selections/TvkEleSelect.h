#pragma once
// The selection book page of the book box: its menu button, its list and the
// list's scroll bar.
#include <functional>

#include "ui/books/box/CBookListPage.h"
#include "ui/books/selections/CEleSelectView.h"

class TvkEleSelect : public CBookListPage {
    FW_MESSAGE_MAP(TvkEleSelect, CBookListPage);

public:
    static constexpr UINT kTemplateId = 146;
    static constexpr UINT kMenuButtonId = 1390;
    static constexpr UINT kScrollBarId = 1394;

    static constexpr UINT kMenu = 534;

    TvkEleSelect();
    void OnMenuButton();
    void TrackMenu(const POINT& at);
    void GreyMenu(HMENU menu);
    void OnSelectionCommand(UINT id);
    // 1 done, 2 not possible: the selection book's steps.
    int RunStep(int step) override;
    // Tests see the menu instead of a modal track.
    static std::function<void(UINT menuId, HMENU sub)>& MenuTrackHook();
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CEleSelectView list;

private:
    void ListAttached() override;
};
