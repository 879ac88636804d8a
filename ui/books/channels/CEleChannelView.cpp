#include "ui/books/channels/CEleChannelView.h"

#include <algorithm>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/host/CacheIcon.h"
#include "ui/books/box/BookEyeColumn.h"
#include "ui/books/channels/ChannelOperations.h"
#include "ui/books/channels/ChannelRows.h"
#include "ui/books/channels/TvkEleChannel.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/controls/PaletteHandlers.h"

namespace ch = tv::books::channels;

FW_MESSAGES(CEleChannelView)
{
    return {
        fw::on<WM_PAINT>(&CEleChannelView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CEleChannelView::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CEleChannelView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CEleChannelView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CEleChannelView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CEleChannelView::OnRButtonUp),
        fw::raw(fw::WM_HELPHITTEST, &CEleChannelView::OnHelpHitTest),
    };
}

CEleChannelView::~CEleChannelView()
{
    // Icons still registered on nodes stay with them; the list only forgets.
    icons.clear();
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

void CEleChannelView::ActivateMain()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->activateMainWindow();
}

int CEleChannelView::RowUnder(int y) const
{
    return firstRow + tv::books::layers::RowAtY(y);
}

// ------------------------------------------------------------ icons

QV::FBitmap::CacheIcon* CEleChannelView::IconFor(QV::FBitmap* channelNode)
{
    if (!channelNode)
        return nullptr;
    for (const Icon& i : icons)
        if (i.node == channelNode)
            return i.icon;
    auto* icon = new QV::FBitmap::CacheIcon(channelNode, ch::kIconSide, ch::kIconSide);
    channelNode->addCache(icon, false);
    icons.push_back(Icon{channelNode, icon});
    return icon;
}

void CEleChannelView::ReleaseIcons()
{
    for (const Icon& i : icons)
        i.node->removeCache(i.icon, true, false);
    icons.clear();
}

// ------------------------------------------------------------ targets

void CEleChannelView::SetTarget(DocImage* doc, int layer)
{
    QV::FBitmap* group = doc ? doc->currentGroup : nullptr;
    QV::FBitmap* shown = group && layer >= 0 && layer < group->count() ? (*group)[layer] : nullptr;
    if (doc == document && shown == node && (!shown || layer == layerIndex)) {
        // The layer list may have pointed the document at the composite.
        if (doc && node && doc->activeLayer == layerIndex && doc->activeChannel != selected) {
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
    if (!refreshPending)
        SelectChannel(selected);
    UpdateScroll();
}

void CEleChannelView::UpdateChannel(QV::FBitmap* n, int channel)
{
    if (!n || n != node || channel < 0 || channel >= Count())
        return;
    QV::FBitmap* going = GetChannel(node, channel);
    for (auto it = icons.begin(); it != icons.end(); ++it)
        if (it->node == going) {
            it->node->removeCache(it->icon, true, false);
            icons.erase(it);
            break;
        }
    if (channel == selected) {
        selected = 0;
        if (document)
            document->SelectTarget(layerIndex, 0);
        else if (DocEngineHook* engine = appHooks().engine)
            engine->setTarget(node);
    } else if (selected > channel) {
        --selected;
    }
    refreshPending = true;
}

void CEleChannelView::SetFirstRow(int row)
{
    if (row == firstRow)
        return;
    firstRow = row;
    if (m_hWnd)
        Invalidate(true);
}

bool CEleChannelView::IdleUpdate(int budgetMs)
{
    if (refreshPending) {
        refreshPending = false;
        if (m_hWnd)
            Invalidate(true);
        UpdateScroll();
        return true;
    }
    if (!node)
        return false;
    return tv::books::UpdateBookThumbnail(
        *this, firstRow, Count(), ch::kChannelRowHeight, budgetMs,
        [this](int i) { return IconFor(GetChannel(node, i)); },
        [this](CDC* dc, int i, int top) { DrawThumbnail(dc, i, top); });
}

// ------------------------------------------------------------ mouse

void CEleChannelView::OnLButtonDown(UINT, CPoint pt)
{
    if (!node)
        return;
    const int index = RowUnder(pt.y);
    if (pt.y < 0 || index < 0 || index >= Count())
        return;
    eyeDragStart = -1;
    if (pt.x >= 0 && pt.x < kEyeWidth)
        eyeDragStart = tv::books::PressBookEye(
            [this](int i) { return GetChannel(node, i); }, index, [this](int i) { EyeChanged(i); });
    dragging = true;
    SetCapture();
}

void CEleChannelView::OnMouseMove(UINT, CPoint pt)
{
    if (!dragging || eyeDragStart < 0 || !node || pt.x < 0 || pt.x >= kEyeWidth)
        return;
    tv::books::DragBookEyes([this](int i) { return GetChannel(node, i); }, eyeDragStart, RowUnder(pt.y), Count(),
                            [this](int i) { EyeChanged(i); });
}

void CEleChannelView::EyeChanged(int row)
{
    if (document)
        document->MarkModified();
    RedrawEye(row);
}

void CEleChannelView::OnLButtonUp(UINT, CPoint pt)
{
    PaletteOnLButtonUp(this);
    if (!node || !dragging)
        return;
    dragging = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (eyeDragStart >= 0) {
        if (document)
            document->SelectTarget(layerIndex, selected);
        eyeDragStart = -1;
        return;
    }
    const int count = Count();
    const int index = std::clamp(RowUnder(pt.y), 0, count - 1);
    const int old = selected;
    selected = index;
    if (index == old)
        return;
    RedrawRow(index);
    CRect client;
    GetClientRect(&client);
    const int oldTop = (old - firstRow) * ch::kChannelRowHeight;
    if (old >= firstRow && oldTop < client.bottom)
        RedrawRow(old);
    if (document)
        document->SelectTarget(layerIndex, index);
    ActivateMain();
}

void CEleChannelView::OnRButtonUp(UINT, CPoint pt)
{
    if (node && pt.y >= 0) {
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

LRESULT CEleChannelView::OnHelpHitTest(WPARAM, LPARAM)
{
    return 0x10000 + kControlId;
}
