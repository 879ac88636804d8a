/*
 * Keeps the list's shown group, first row and selected index in step with the document, the
 * in-place editors, the channel view and the page. A selection change hides the editors, sets the
 * index, refills and shows the editors, then passes the index to the document and the channel
 * view. A removal from the shown group adjusts the index and sets relayoutPending; the next
 * IdleRefresh does the rest, and until then the other tree events skip their own relayout. The
 * same idle pass brings thumbnails up to date, one row a call.
 */
#include "ui/books/layers/CEleLayerView.h"

#include <algorithm>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/host/CacheIcon.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/layers/TvkEleLayer.h"

namespace rows = tv::books::layers;

FW_MESSAGES(CEleLayerView)
{
    return {
        fw::on<WM_PAINT>(&CEleLayerView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CEleLayerView::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CEleLayerView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CEleLayerView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CEleLayerView::OnLButtonUp),
        fw::on<WM_LBUTTONDBLCLK>(&CEleLayerView::OnLButtonDblClk),
        fw::on<WM_RBUTTONUP>(&CEleLayerView::OnRButtonUp),
        fw::on<WM_TIMER>(&CEleLayerView::OnTimer),
        fw::on<WM_CAPTURECHANGED>(&CEleLayerView::OnCaptureChanged),
        fw::command_range(UINT(rows::kFirstBlendCommand), UINT(rows::kFirstBlendCommand + rows::kBlendModeCount - 1),
                          &CEleLayerView::OnBlendCommand),
        fw::command(kBlendButtonId, &CEleLayerView::OnBlendMenu),
        fw::command(kAdjustButtonId, &CEleLayerView::OnAdjustSettings),
        fw::control(EN_CHANGE, CLayerNameBox::kControlId, &CEleLayerView::OnNameChange),
        fw::control(EN_CHANGE, CLayerOpequeBox::kControlId, &CEleLayerView::OnOpacityChange),
        fw::raw(fw::WM_HELPHITTEST, &CEleLayerView::OnHelpHitTest),
        fw::tooltip(&CEleLayerView::OnToolTipText),
    };
}

CEleLayerView::CEleLayerView() = default;

CEleLayerView::~CEleLayerView()
{
    // Icons still registered on nodes stay with them; the list only forgets.
    thumbnails.clear();
}

QV::FBitmap* CEleLayerView::ChildAt(QV::FBitmap* g, int index)
{
    return rows::ChildAt(g, index);
}

int CEleLayerView::ClientHeight() const
{
    if (!m_hWnd)
        return 0;
    CRect r;
    GetClientRect(&r);
    return r.Height();
}

void CEleLayerView::RefreshPage()
{
    if (page)
        page->Refresh();
}

void CEleLayerView::UpdateTitle()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->refreshActiveTitle();
}

void CEleLayerView::ActivateMain()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->activateMainWindow();
}

void CEleLayerView::MarkModified()
{
    if (document)
        document->MarkModified();
}

void CEleLayerView::PointEngineAt(int index)
{
    // Without an engine or a child at the index, the engine keeps the target it has.
    if (DocEngineHook* engine = appHooks().engine)
        if (QV::FBitmap* child = ChildAt(group, index))
            engine->setTarget(child);
}

// ------------------------------------------------------------ thumbnails

QV::FBitmap::CacheIcon* CEleLayerView::ThumbnailFor(QV::FBitmap* node)
{
    if (!node)
        return nullptr;
    const bool small = node->type() == QV::FBitmap::TypeGroup || node->type() == QV::FBitmap::TypeFilterPixBlk;
    return thumbnails.get(node, small ? 21 : 32);
}

void CEleLayerView::ReleaseThumbnails(QV::FBitmap* node)
{
    if (!node)
        return;
    thumbnails.release(node);
    // Goes through the whole subtree, since icons may have been made for nodes of groups that were
    // shown earlier.
    for (int i = 0; i < node->count(); ++i)
        ReleaseThumbnails((*node)[i]);
}

// ------------------------------------------------------------ documents

void CEleLayerView::SetDocImage(DocImage* image)
{
    if (image == document)
        return;
    if (document) {
        // The old document keeps its scroll position and gives it back when it is shown again. Its
        // tree is walked here, while document still points to it.
        document->layerListTop = firstRow;
        ReleaseThumbnails(document->layerGroup());
    }
    // Icons of nodes that left the old tree unseen are not ours to reach any more.
    thumbnails.clear();
    HideEditors();
    document = image;
    if (image) {
        group = image->currentGroup;
        // activeLayer is read after this call, so selected takes whatever index the call leaves
        // there.
        image->SelectTarget(-1, 0);
        selected = image->activeLayer;
        firstRow = image->layerListTop;
        if (group) {
            RefillEditors();
        }
    } else {
        group = nullptr;
        selected = 0;
        firstRow = 0;
    }
    if (m_hWnd)
        Invalidate(true);
    RefreshPage();
    if (channels)
        channels->SetTarget(image, selected);
}

void CEleLayerView::RefillEditors()
{
    // Setting an edit control's text sends EN_CHANGE before the call returns, so the flag needs to
    // span no more than LoadEditors.
    loadingEditors = true;
    LoadEditors();
    loadingEditors = false;
    LayoutEditors();
    ShowEditors();
}

void CEleLayerView::FlushThumbnails()
{
    if (m_hWnd)
        UpdateWindow();
    // Budget 99 makes IdleRefresh finish an icon once it has started it; the loop ends on the
    // first pass that finds no work.
    while (IdleRefresh(99)) {
    }
}

bool CEleLayerView::IdleRefresh(int budgetMs)
{
    // A pending relayout comes before any thumbnail and uses up this call. The flag is cleared
    // first, so a tree event arriving during the work below is handled in full.
    if (relayoutPending) {
        relayoutPending = false;
        if (document && group) {
            document->SelectTarget(selected, 0);
            if (channels)
                channels->SetTarget(document, selected);
            HideEditors();
            LayoutEditors();
            RefillEditors();
        }
        if (m_hWnd)
            Invalidate(false);
        RefreshPage();
        UpdateTitle();
        return true;
    }
    if (!group)
        return false;
    const int count = group->count();
    const int height = ClientHeight();
    for (int row = 0; firstRow + row < count; ++row) {
        // Rows that start below the client area are left out: with a height of 100, rows 0 to 2
        // (tops 0, 37 and 74) are tried. Without a window there is no height to stop at, and the
        // rows run to the last child.
        if (m_hWnd && row * rows::kRowHeight >= height)
            break;
        QV::FBitmap* child = ChildAt(group, rows::ChildIndexForRow(row, count, firstRow));
        QV::FBitmap::CacheIcon* icon = ThumbnailFor(child);
        if (!icon || icon->updateTiles(budgetMs) == 0)
            continue;
        // The icon is finished before it is drawn, where a smaller budget leaves the remaining
        // tiles to later idle calls.
        if (budgetMs == 99)
            while (icon->updateTiles(budgetMs) > 0) {
            }
        if (m_hWnd) {
            CClientDC dc(this);
            DrawThumbnail(&dc, child, row * rows::kRowHeight);
        }
        return true;
    }
    return false;
}

// ------------------------------------------------------------ selection

void CEleLayerView::SelectIndex(int index)
{
    if (!group) {
        HideEditors();
        if (m_hWnd)
            Invalidate(false);
        return;
    }
    const int count = group->count();
    // The upper end alone is clamped: with 3 children, index 5 becomes 2, while -1 stays as no
    // selection. In an empty group index 0 becomes -1.
    if (index > count - 1)
        index = count - 1;
    HideEditors();
    selected = index;
    if (m_hWnd)
        Invalidate(false);
    LayoutEditors();
    RefillEditors();
    if (document)
        document->SelectTarget(index, 0);
    if (channels)
        channels->SetTarget(document, index);
    // The page's drop-down names the selected layer.
    RefreshPage();
}

// Redraws just the two rows concerned, where SelectIndex invalidates the whole list, and brings
// the main window forward. The index is not clamped here, and an unchanged one returns before any
// editor or target is touched.
void CEleLayerView::ChangeSelection(int index)
{
    const int old = selected;
    selected = index;
    if (index == old)
        return;
    const int count = rows::ChildCount(group);
    HideEditors();
    RedrawRowBand(rows::RowForChildIndex(index, count, firstRow));
    RefillEditors();
    const int oldRow = rows::RowForChildIndex(old, count, firstRow);
    // EnterGroup comes here with old at -1, when there is no earlier row to redraw; a row scrolled
    // out of view needs none either.
    if (old >= 0 && oldRow >= 0 && oldRow * rows::kRowHeight < ClientHeight())
        RedrawRowBand(oldRow);
    if (document)
        document->SelectTarget(index, 0);
    if (channels)
        channels->SetTarget(document, index);
    RefreshPage();
    ActivateMain();
    UpdateTitle();
}

void CEleLayerView::EnterGroup(QV::FBitmap* g, QV::FBitmap* node)
{
    if (!g || (g->type() != QV::FBitmap::TypeRoot && g->type() != QV::FBitmap::TypeGroup))
        return;
    group = g;
    if (document)
        document->SetCurrentGroup(g);
    firstRow = 0;
    // With -1 as the old index, ChangeSelection sees a change even when the new index equals the
    // one held in the previous group. An empty group gives -1 again, and ChangeSelection returns
    // early.
    selected = -1;
    // Without a node the last child is chosen, which is the top row of the list.
    int index = node ? rows::IndexOfChild(g, node) : g->count() - 1;
    if (m_hWnd)
        Invalidate(true);
    ChangeSelection(index);
    RefreshPage();
}

void CEleLayerView::SetFirstRow(int row)
{
    if (row == firstRow)
        return;
    firstRow = row;
    HideEditors();
    if (m_hWnd)
        Invalidate(true);
    // The selection stays as it was, so the editors keep their contents and are just moved to the
    // row's new place.
    LayoutEditors();
    ShowEditors();
}

// ------------------------------------------------------------ tree events

void CEleLayerView::OnGroupChanged(QV::FBitmap* node)
{
    if (!node || node != group)
        return;
    if (m_hWnd)
        Invalidate(false);
    // While a removal is pending the relayout is left to IdleRefresh, as the leaving child may
    // still be in the group.
    if (!relayoutPending)
        SelectIndex(selected);
    RefreshPage();
    UpdateTitle();
}

void CEleLayerView::OnChildInserted(QV::FBitmap* node, int index)
{
    if (!node || node != group)
        return;
    // The index is moved even when the relayout is put off, because the idle pass lays out from
    // selected.
    selected = rows::SelectionAfterInsert(index, selected);
    if (!relayoutPending)
        SelectIndex(selected);
    RefreshPage();
    UpdateTitle();
}

void CEleLayerView::OnChildRemoved(QV::FBitmap* node, int index)
{
    if (!node)
        return;
    // The child leaves the tree (perhaps for the undo ring): its thumbnails go now.
    ReleaseThumbnails(ChildAt(node, index));
    // When the shown group lies somewhere below node, the list climbs to node first. The group
    // then equals node, and the rest of the handler works on its children.
    if (group && group != node && rows::FindChildContaining(node, group))
        EnterGroup(node, nullptr);
    if (node != group)
        return;
    const int count = group->count();
    // The leaving child is still in the group at this point, so count includes it and its index
    // has to be below count.
    if (index < 0 || index >= count)
        return;
    const rows::RemovalResult r = rows::SelectionAfterRemoval(index, selected, count);
    switch (r.action) {
    case rows::RemovalAction::GoToParent:
        // The document's top layer group is as high as the list goes.
        if (group->parent && !(document && group == document->layerGroup()))
            EnterGroup(group->parent, nullptr);
        break;
    case rows::RemovalAction::SetAndRetarget:
        selected = r.selection;
        // The engine moves to the child at r.retarget while the leaving one is still in place.
        PointEngineAt(r.retarget);
        break;
    case rows::RemovalAction::Set:
        selected = r.selection;
        break;
    case rows::RemovalAction::Unchanged:
        break;
    }
    // The channel view lets go of the document until IdleRefresh hands it back with the new
    // selection.
    if (channels)
        channels->SetTarget(nullptr, 0);
    relayoutPending = true;
}
