/*
 * The list keeps three things in step: the layer it shows, the selected row and the document's
 * edit target. SetTarget takes a new layer from outside, and the mouse handlers and SelectChannel
 * then move the target among that layer's rows. Removing a row takes two stages: UpdateChannel
 * corrects the selection while the row still exists and sets refreshPending, and the next
 * IdleUpdate redraws and lays out the scroll bar.
 */
#include "ui/books/channels/CEleChannelView.h"

#include <algorithm>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "ui/books/channels/ChannelOperations.h"
#include "ui/books/channels/ChannelRows.h"
#include "ui/books/channels/TvkEleChannel.h"
#include "ui/books/layers/LayerRows.h"

namespace ch = tv::books::channels;

FW_MESSAGES(CEleChannelView)
{
    return {
        fw::on<WM_RBUTTONUP>(&CEleChannelView::OnRButtonUp),
    };
}

// The build stops here if the channel rows and the layer rows ever get different heights.
static_assert(ch::kChannelRowHeight == tv::books::layers::kRowHeight);

CEleChannelView::CEleChannelView()
    : CBookRowList(Look{kControlId, ch::kIconSide, 14, 5, 19})
{
}

QV::FBitmap* CEleChannelView::GetChannel(QV::FBitmap* n, int index)
{
    return ch::ChannelRowNode(n, index);
}

int CEleChannelView::ChannelCount(const QV::FBitmap* n)
{
    return ch::ChannelRowCount(n);
}

void CEleChannelView::UpdateScroll()
{
    if (page)
        page->UpdateScroll();
}

// ------------------------------------------------------------ targets

void CEleChannelView::SetTarget(DocImage* doc, int layer)
{
    QV::FBitmap* group = doc ? doc->currentGroup : nullptr;
    // A layer index outside the current group shows nothing instead of failing.
    QV::FBitmap* shown = group && layer >= 0 && layer < group->count() ? (*group)[layer] : nullptr;
    // With nothing shown before or after, a different layer index alone does not count as a
    // change.
    if (doc == document && shown == node && (!shown || layer == layerIndex)) {
        // The layer list may have pointed the document at the composite.
        if (doc && node && doc->activeLayer == layerIndex && doc->activeChannel != selected) {
            // Only the list's own selection follows here; the document is not targeted again. The
            // clamp covers a channel the layer lacks: with 4 rows, channel 4 becomes row 3.
            selected = std::clamp(doc->activeChannel, 0, std::max(Count() - 1, 0));
            if (m_hWnd)
                Invalidate(false);
        }
        return;
    }
    ReleaseIcons();
    document = doc;
    refreshPending = false;
    firstRow = 0;
    selected = 0;
    if (shown) {
        node = shown;
        layerIndex = layer;
        doc->SelectTarget(layer, 0);
    } else {
        node = nullptr;
        layerIndex = 0;
    }
    if (m_hWnd)
        Invalidate(true);
    UpdateScroll();
}

void CEleChannelView::SelectChannel(int channel)
{
    if (!node || !document) {
        if (m_hWnd)
            Invalidate(false);
        return;
    }
    const int count = Count();
    // The upper bound comes first so that an empty list still ends at 0: with no rows, channel 2
    // becomes -1 here and 0 in the next test.
    if (channel > count - 1)
        channel = count - 1;
    if (channel < 0)
        channel = 0;
    selected = channel;
    if (m_hWnd)
        Invalidate(false);
    document->SelectTarget(layerIndex, selected);
}

void CEleChannelView::OnBitmapChanged(QV::FBitmap* n)
{
    if (!n || n != node)
        return;
    if (m_hWnd)
        Invalidate(false);
    // Selecting the same row again clamps it to the new row count and renews the document's
    // target. While a removal waits for the idle pass this is left out.
    if (!refreshPending)
        SelectChannel(selected);
    UpdateScroll();
}

void CEleChannelView::UpdateChannel(QV::FBitmap* n, int channel)
{
    // The row must still be there when this is called: once it has gone, Count() no longer covers
    // it and the selection would stay uncorrected.
    if (!n || n != node || channel < 0 || channel >= Count())
        return;
    ForgetIcon(GetChannel(node, channel));
    if (channel == selected) {
        // The selected row itself is going, so editing falls back to the composite in row 0.
        selected = 0;
        if (document)
            document->SelectTarget(layerIndex, 0);
        else if (DocEngineHook* engine = appHooks().engine)
            engine->setTarget(node);
    } else if (selected > channel) {
        // Rows above the removed one move down by one, so the selection keeps its node: with row 3
        // selected and row 1 going, it becomes 2.
        --selected;
    }
    refreshPending = true;
}

bool CEleChannelView::IdleUpdate(int budgetMs)
{
    // A pending layout uses up this pass, and true asks for another, so thumbnails are drawn from
    // the next call on.
    if (refreshPending) {
        refreshPending = false;
        if (m_hWnd)
            Invalidate(true);
        UpdateScroll();
        return true;
    }
    return UpdateThumbnail(budgetMs);
}

// ------------------------------------------------------------ mouse

void CEleChannelView::EyeDragEnded()
{
    if (document)
        document->SelectTarget(layerIndex, selected);
}

void CEleChannelView::RowReleased(int index)
{
    const int old = selected;
    selected = index;
    if (index == old)
        return;
    RedrawRow(index);
    RedrawRowIfShown(old);
    if (document)
        document->SelectTarget(layerIndex, index);
    ActivateMain();
}

void CEleChannelView::OnRButtonUp(UINT, CPoint pt)
{
    if (node && pt.y >= 0) {
        // A click below the last row leaves the selection alone, but the menu still opens.
        const int index = RowUnder(pt.y);
        if (index >= 0 && index < Count())
            SelectChannel(index);
    }
    if (page) {
        POINT at = pt;
        ClientToScreen(&at);
        page->TrackMenu(TvkEleChannel::kListMenu, at, true);
    }
    ActivateMain();
}
