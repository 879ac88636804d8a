#pragma once
// The channel book page of the book box: its menu button, its list and the
// list's scroll bar.
#include <functional>

#include "ui/books/box/CBookListPage.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/books/channels/ChannelOperations.h"

class TvkEleChannel : public CBookListPage {
    FW_MESSAGE_MAP(TvkEleChannel, CBookListPage);

public:
    static constexpr UINT kTemplateId = 144;
    static constexpr UINT kMenuButtonId = 1370;
    static constexpr UINT kScrollBarId = 1374;

    static constexpr UINT kButtonMenu = 535;
    static constexpr UINT kListMenu = 613;

    TvkEleChannel();
    void OnMenuButton();
    // Loads a menu, greys it (`listMenu`: the list's rule for the add item)
    // and tracks it at the point.
    void TrackMenu(UINT menuId, const POINT& at, bool listMenu);
    void GreyMenu(HMENU menu, bool listMenu);
    void OnMaskCommand(UINT id);
    // 1 done, 2 not possible, 0 cancelled: the display-mask steps.
    int RunStep(int step) override;
    // Tests see the menu instead of a modal track.
    static std::function<void(UINT menuId, HMENU sub)>& MenuTrackHook();
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CEleChannelView list;
    tv::books::channels::HeldMask held;

private:
    void ListAttached() override { list.page = this; }
    bool MakeTarget(tv::books::channels::ChannelTarget& t);
};
