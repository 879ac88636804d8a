#pragma once
// The channel book page of the book box: its menu button, its list and the
// list's scroll bar.
#include <functional>
#include <memory>

#include "framework/Controls.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/books/channels/ChannelOperations.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

namespace tv::books {
class BookReplayTarget;
class BookReplayRegistration;
}

class TvkEleChannel : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleChannel, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 144;
    static constexpr UINT kMenuButtonId = 1370;
    static constexpr UINT kScrollBarId = 1374;

    static constexpr UINT kButtonMenu = 535;
    static constexpr UINT kListMenu = 613;

    TvkEleChannel();
    ~TvkEleChannel() override;
    bool OnInitDialog() override;
    void OnDestroy();
    void OnMenuButton();
    // Loads a menu, greys it (`listMenu`: the list's rule for the add item)
    // and tracks it at the point.
    void TrackMenu(UINT menuId, const POINT& at, bool listMenu);
    void GreyMenu(HMENU menu, bool listMenu);
    void OnMaskCommand(UINT id);
    // 1 done, 2 not possible, 0 cancelled: the display-mask steps.
    int RunStep(int step);
    // Tests see the menu instead of a modal track.
    static std::function<void(UINT menuId, HMENU sub)>& MenuTrackHook();
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // The scroll bar after the rows or the first row changed.
    void UpdateScroll();
    // The book box's idle pass while this page is shown.
    bool IdleUpdate(int budgetMs) { return list.IdleUpdate(budgetMs); }

    CScrollBar scrollBar;
    CEleChannelView list;
    CMenuButton menuButton;
    tv::books::channels::HeldMask held;

private:
    bool MakeTarget(tv::books::channels::ChannelTarget& t);
    std::unique_ptr<tv::books::BookReplayTarget> replay_;
    std::unique_ptr<tv::books::BookReplayRegistration> replayRegistration_;
};
