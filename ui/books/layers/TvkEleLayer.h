#pragma once
// The layer page of the book box: the menu button, the drop-down of every
// group and layer, the layer list and its scroll bar. It owns the layer
// book's menus and greys their items by what the list shows.
#include <functional>
#include <memory>

#include "framework/Controls.h"
#include "ui/books/layers/CEleLayerView.h"
#include "ui/books/layers/LayerClipboard.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/PaletteDialog.h"

namespace tv::books {
class BookReplayTarget;
class BookReplayRegistration;
}
namespace tv::books::layers {
struct LayerMenuState;
struct LayerTarget;
}

class TvkEleLayer : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkEleLayer, CPaletteDialog);

public:
    static constexpr UINT kTemplateId = 143;
    static constexpr UINT kMenuButtonId = 1006;
    static constexpr UINT kGroupListId = 1895;
    static constexpr UINT kScrollBarId = 1010;
    static constexpr UINT kButtonMenu = 536;
    static constexpr UINT kListMenu = 612;

    TvkEleLayer();
    ~TvkEleLayer() override;

    bool OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // The scroll bar and the group drop-down after a change of the list.
    void Refresh();
    // Fills the drop-down from the top group; the item of target, or -1.
    int FillGroupList(QV::FBitmap* top, QV::FBitmap* target);
    void OnGroupSelChange();
    void OnGroupCloseUp();
    void OnMenuButton();
    void OnLButtonUp(UINT flags, CPoint pt);
    // Loads a layer book menu, greys its items and tracks submenu 0 at the
    // point (the cursor for null).
    void TrackMenu(UINT menuId, const POINT* at);
    // Greys the layer book's items of a menu by the list's state.
    void GreyMenu(HMENU menu) const;
    tv::books::layers::LayerMenuState MenuState() const;
    static QV::FBitmap* FindChildContaining(QV::FBitmap* node, QV::FBitmap* target);

    // Commands (LayerCommands.cpp). A command runs its step's operation,
    // records the step when it answered 1 and gives the focus back.
    void OnBookCommand(UINT id);
    // 1 done, 2 not done; replays of the layer book's steps.
    int RunStep(int step);
    int ReplayStep(int step);
    // The view's paste and float into a new layer start with this one.
    int OnNewTransparentLayer();
    // Inserts a made node above the selection; takes it in every case.
    int InsertAfterSelection(QV::FBitmap* node);
    void OnDestroy();

    // Tests see the menu instead of a modal track.
    static std::function<void(UINT menuId, HMENU sub)>& MenuTrackHook();

    CScrollBar scrollBar;
    CEleLayerView list;
    CMenuButton menuButton;
    CCustomComboBox groupList;
    tv::books::layers::LayerClipboard clipboard;

private:
    // The operation's target from the list; false when nothing can run
    // (no document, no engine, a filter holds the pixels).
    bool MakeTarget(tv::books::layers::LayerTarget& t);
    void ApplyResult(const tv::books::layers::LayerTarget& t);
    std::unique_ptr<tv::books::BookReplayTarget> replay_;
    std::unique_ptr<tv::books::BookReplayRegistration> replayRegistration_;
};
