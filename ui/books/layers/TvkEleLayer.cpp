/*
 * Connects the layer list with the controls around it: the scroll bar, the drop-down and the two
 * menus. The list holds the state (document, group, selection, first row), and Refresh reads it to
 * set the scroll bar and rebuild the drop-down. Input flows the other way: scrolling sets the
 * list's first row, and a choice in the drop-down makes the list enter a group. Both menus pass
 * through TrackMenu, where GreyMenu checks a snapshot of the state against a table of rules.
 * Sizing and refreshing test the window handles, so they can run before the controls are attached.
 */
#include "ui/books/layers/TvkEleLayer.h"

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "framework/Globals.h"
#include "ui/books/box/BookPageFrame.h"
#include "ui/books/layers/BookSteps.h"
#include "ui/books/layers/LayerMenuTests.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/controls/PaletteHandlers.h"

namespace rows = tv::books::layers;

// Both ends of a command range count, as the range holding just 34919 shows. A new menu command
// needs an id inside one of these ranges, or a range of its own, to reach OnBookCommand.
FW_MESSAGES(TvkEleLayer)
{
    return {
        fw::on<WM_SIZE>(&TvkEleLayer::OnSize),
        fw::on<WM_VSCROLL>(&TvkEleLayer::OnVScroll),
        fw::on<WM_LBUTTONUP>(&TvkEleLayer::OnLButtonUp),
        fw::command(kMenuButtonId, &TvkEleLayer::OnMenuButton),
        fw::control(CBN_SELCHANGE, kGroupListId, &TvkEleLayer::OnGroupSelChange),
        fw::control(CBN_CLOSEUP, kGroupListId, &TvkEleLayer::OnGroupCloseUp),
        fw::on<WM_DESTROY>(&TvkEleLayer::OnDestroy),
        fw::command_range(34820, 34832, &TvkEleLayer::OnBookCommand),
        fw::command_range(34869, 34878, &TvkEleLayer::OnBookCommand),
        fw::command_range(34919, 34919, &TvkEleLayer::OnBookCommand),
        fw::command_range(34980, 34982, &TvkEleLayer::OnBookCommand),
    };
}


// One hook is shared by all pages and lives until the program ends, so a function put in it stays
// until it is replaced. It starts out empty.
std::function<void(UINT, HMENU)>& TvkEleLayer::MenuTrackHook()
{
    static std::function<void(UINT, HMENU)> hook;
    return hook;
}

bool TvkEleLayer::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    tv::books::InitBookPage(*this, menuButton, kMenuButtonId, 53, scrollBar, kScrollBarId);
    if (groupList.SubclassDlgItem(kGroupListId, this)) {
        if (HFONT font = CPaletteDialog::PaletteFont())
            groupList.SetFont(font, false);
        groupList.MoveWindow(80, 1, 186, 16);
        // Index -1 sets the height of the box's closed field, not of the items in its list.
        groupList.SetItemHeight(-1, 15);
        groupList.SetCurSel(-1);
        // Stays disabled until Refresh finds a document in the list.
        groupList.EnableWindow(false);
    }
    // Set before the list is attached, so the list already knows its page when messages start to
    // arrive.
    list.page = this;
    if (list.SubclassDlgItem(CEleLayerView::kControlId, this))
        list.CreateEditors();
    EnableToolTips(true);
    // The registration is given a bare pointer to the replay object. Since replay_ is declared
    // first in the class, the registration is destroyed before the object it was given.
    replayRegistration_ = std::make_unique<tv::books::BookReplayRegistration>(tv::books::kLayerBookKind, replay_.get());
    return true;
}

// The list is placed before Refresh runs, because the scroll range is worked out from its new
// height.
void TvkEleLayer::OnSize(UINT, int cx, int cy)
{
    tv::books::PlaceBookPageList(list, scrollBar, cx, cy);
    if (list.m_hWnd)
        list.Invalidate(true);
    Refresh();
}

void TvkEleLayer::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (scrollBar.m_hWnd)
        list.SetFirstRow(tv::books::ScrollBookBar(scrollBar, code, pos));
}

// Must run after a change of the list's group, selection or first row, as the controls keep copies
// and not links. Without a list window the height counts as 0.
void TvkEleLayer::Refresh()
{
    QV::FBitmap* group = list.group;
    const int n = rows::ChildCount(group);
    if (scrollBar.m_hWnd) {
        CRect lr(0, 0, 0, 0);
        if (list.m_hWnd)
            list.GetClientRect(&lr);
        const rows::ScrollState s = rows::LayerScrollState(n, list.firstRow, lr.Height());
        if (s.enabled) {
            scrollBar.EnableWindow(true);
            scrollBar.SetScrollRange(0, s.maximum, false);
            scrollBar.SetScrollPos(s.position);
        } else {
            scrollBar.EnableWindow(false);
        }
    }
    if (!groupList.m_hWnd)
        return;
    // Emptying the box also drops the node pointers kept with its items, so none from an earlier
    // tree remains after a rebuild.
    groupList.ResetContent();
    if (!list.document) {
        groupList.SetCurSel(-1);
        groupList.EnableWindow(false);
        return;
    }
    groupList.EnableWindow(true);
    const int found = FillGroupList(list.document->layerGroup(), list.SelectedChild());
    groupList.SetCurSel(found);
}

// Each entry carries its node as item data for OnGroupSelChange. The answer is a position in the
// built list, so it fits the box only while the box keeps the order of insertion; a sorting style
// would break that.
int TvkEleLayer::FillGroupList(QV::FBitmap* top, QV::FBitmap* target)
{
    const rows::GroupList items = rows::BuildGroupList(top, target);
    for (const rows::GroupListItem& item : items.items) {
        const int i = groupList.AddString(item.text.c_str());
        if (i >= 0)
            groupList.SetItemData(i, reinterpret_cast<DWORD_PTR>(item.node));
    }
    return items.found;
}

void TvkEleLayer::OnGroupSelChange()
{
    const int i = groupList.GetCurSel();
    if (i < 0)
        return;
    auto* node = reinterpret_cast<QV::FBitmap*>(groupList.GetItemData(i));
    if (!node || !list.document)
        return;
    // Only nodes of the shown document's tree are listed; check before use.
    if (!rows::FindChildContaining(list.document->layerGroup(), node))
        return;
    // Opens the group around the chosen node, not the node itself, even when that is a group.
    list.EnterGroup(node->parent, node);
}

void TvkEleLayer::OnGroupCloseUp()
{
    PaletteOnComboCloseUp(this);
}

void TvkEleLayer::OnLButtonUp(UINT flags, CPoint pt)
{
    CPaletteDialog::OnLButtonUp(flags, pt);
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->refreshActiveTitle();
}

void TvkEleLayer::OnMenuButton()
{
    tv::books::OnBookMenuButton(*this, menuButton, [this](POINT at) { TrackMenu(kButtonMenu, &at); });
}

rows::LayerMenuState TvkEleLayer::MenuState() const
{
    rows::LayerMenuState s;
    s.group = list.group;
    s.selected = list.selected;
    s.clipboard = clipboard.node();
    s.topGroup = list.document ? list.document->layerGroup() : nullptr;
    return s;
}

// Sets both states explicitly, so the result does not depend on how the menu was greyed before.
void TvkEleLayer::GreyMenu(HMENU menu) const
{
    const rows::LayerMenuState s = MenuState();
    struct Rule {
        bool (*test)(const rows::LayerMenuState&);
        std::initializer_list<UINT> items;
    };
    // Each id stands under one rule only, so the order of the rules does not matter. Ids that
    // OnBookCommand takes but no rule names, such as 34822 and 34870, keep the state they have in
    // the menu.
    const Rule rules[] = {
        {rows::HasGroup, {34820, 34821, 34919, 34869, 34872, 34873, 34874, 34875, 34876, 34877, 34878}},
        {rows::HasSeveralChildren, {34824, 34827}},
        {rows::HasSelection, {34825, 34828}},
        {rows::CanPaste, {34826}},
        {rows::SelectionIsRGB, {34982}},
        {rows::CanMergeVisible, {34829}},
        {rows::SelectionIsGroup, {34980, 34832}},
        {rows::CanFlatten, {34830}},
        {rows::HasVisibleChild, {34831}},
        {rows::CanMoveUpLevel, {34981}},
    };
    for (const Rule& rule : rules) {
        const UINT flag = rule.test(s) ? MF_ENABLED : MF_GRAYED;
        // EnableMenuItem ignores an id that the menu lacks, which lets one table serve both menus.
        for (UINT id : rule.items)
            ::EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
    }
}

void TvkEleLayer::TrackMenu(UINT menuId, const POINT* at)
{
    tv::books::TrackBookMenu(*this, menuId, at, [this](HMENU sub) { GreyMenu(sub); }, MenuTrackHook());
}

QV::FBitmap* TvkEleLayer::FindChildContaining(QV::FBitmap* node, QV::FBitmap* target)
{
    return rows::FindChildContaining(node, target);
}
