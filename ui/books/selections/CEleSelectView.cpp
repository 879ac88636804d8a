#include "ui/books/selections/CEleSelectView.h"

#include <algorithm>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/host/CacheIcon.h"
#include "ui/books/box/BookEyeColumn.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/selections/SelectionNames.h"
#include "ui/books/selections/TvkEleSelect.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/PaletteHandlers.h"

namespace rows = tv::books::layers;
namespace sel = tv::books::selections;

FW_MESSAGES(CEleSelectView)
{
    return {
        fw::on<WM_PAINT>(&CEleSelectView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CEleSelectView::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CEleSelectView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CEleSelectView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CEleSelectView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CEleSelectView::OnRButtonUp),
        fw::raw(fw::WM_HELPHITTEST, &CEleSelectView::OnHelpHitTest),
        fw::tooltip(&CEleSelectView::OnToolTipText),
    };
}

CEleSelectView::~CEleSelectView()
{
    // Icons still registered on entries stay with them; the list only forgets.
    icons.clear();
}

QV::FBitmap* CEleSelectView::EntryAt(int index) const
{
    return rows::ChildAt(group, index);
}

int CEleSelectView::RowUnder(int y) const
{
    return firstRow + rows::RowAtY(y);
}

void CEleSelectView::UpdateScroll()
{
    if (page)
        page->UpdateScroll();
}

void CEleSelectView::ActivateMain()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->activateMainWindow();
}

bool CEleSelectView::CreateNameBox()
{
    if (!m_hWnd)
        return false;
    if (!nameBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), this,
                          kNameBoxId))
        return false;
    if (HFONT font = CPaletteDialog::PaletteFont())
        nameBox.SendMessage(WM_SETFONT, WPARAM(font), 0);
    EnableToolTips();
    return true;
}

void CEleSelectView::ShowNameBox()
{
    if (nameBox.m_hWnd && selected >= 0 && EntryAt(selected))
        nameBox.ShowWindow(SW_SHOWNA);
}

void CEleSelectView::HideNameBox()
{
    if (nameBox.m_hWnd)
        nameBox.ShowWindow(SW_HIDE);
}

void CEleSelectView::CommitName()
{
    QV::FBitmap* entry = EntryAt(selected);
    if (!entry || !nameBox.m_hWnd)
        return;
    const std::string text = tv::books::WindowText(nameBox);
    const char* old = entry->name.text() ? entry->name.text() : "";
    if (text == old)
        return;
    entry->setName(text.c_str());
    if (document)
        document->MarkModified();
}

void CEleSelectView::LoadName()
{
    QV::FBitmap* entry = EntryAt(selected);
    if (!entry || !nameBox.m_hWnd)
        return;
    nameBox.SetWindowText(entry->name.text() ? entry->name.text() : "");
}

void CEleSelectView::PlaceNameBox()
{
    if (selected < 0 || !nameBox.m_hWnd)
        return;
    nameBox.MoveWindow(60, (selected - firstRow) * rows::kRowHeight + 13, 175, 15);
}

// ------------------------------------------------------------ icons

QV::FBitmap::CacheIcon* CEleSelectView::IconFor(QV::FBitmap* entry)
{
    if (!entry)
        return nullptr;
    for (const Icon& i : icons)
        if (i.node == entry)
            return i.icon;
    auto* icon = new QV::FBitmap::CacheIcon(entry, kIconSide, kIconSide);
    entry->addCache(icon, false);
    icons.push_back(Icon{entry, icon});
    return icon;
}

void CEleSelectView::ReleaseIcons()
{
    for (const Icon& i : icons)
        i.node->removeCache(i.icon, true, false);
    icons.clear();
}

// ------------------------------------------------------------ documents and rows

void CEleSelectView::SetDocument(DocImage* image)
{
    if (image == document)
        return;
    // A name typed for the document that goes is kept.
    CommitName();
    ReleaseIcons();
    HideNameBox();
    document = image;
    firstRow = 0;
    refreshPending = false;
    if (image) {
        group = image->selectGroup;
        selected = sel::ClampEntryRow(image->selectIndex, Count());
        image->selectIndex = selected;
        if (group) {
            LoadName();
            PlaceNameBox();
            ShowNameBox();
        }
    } else {
        group = nullptr;
        selected = -1;
    }
    if (m_hWnd)
        Invalidate(true);
    UpdateScroll();
}

void CEleSelectView::SelectRow(int index)
{
    if (!group) {
        HideNameBox();
        if (m_hWnd)
            Invalidate(false);
        return;
    }
    index = sel::ClampEntryRow(index, Count());
    HideNameBox();
    CommitName();
    selected = index;
    if (m_hWnd)
        Invalidate(false);
    LoadName();
    PlaceNameBox();
    ShowNameBox();
    if (document)
        document->selectIndex = selected;
}

void CEleSelectView::AfterAdd(QV::FBitmap* g)
{
    if (!g || g != group)
        return;
    if (selected < 0 && Count() > 0) {
        selected = 0;
        LoadName();
    }
    if (m_hWnd)
        Invalidate(false);
    if (!refreshPending)
        SelectRow(selected);
    UpdateScroll();
}

void CEleSelectView::BeforeRemove(QV::FBitmap* g, int index)
{
    const int count = Count();
    if (!g || g != group || index < 0 || index >= count)
        return;
    QV::FBitmap* going = EntryAt(index);
    for (auto it = icons.begin(); it != icons.end(); ++it)
        if (it->node == going) {
            it->node->removeCache(it->icon, true, false);
            icons.erase(it);
            break;
        }
    CommitName();
    // The document's row moves with the removal itself.
    selected = sel::RowAfterEntryRemoval(index, selected, count);
    if (selected < 0)
        HideNameBox();
    refreshPending = true;
}

void CEleSelectView::SetFirstRow(int row)
{
    if (row == firstRow)
        return;
    firstRow = row;
    HideNameBox();
    if (m_hWnd)
        Invalidate(true);
    PlaceNameBox();
    ShowNameBox();
}

bool CEleSelectView::IdleUpdate(int budgetMs)
{
    if (refreshPending) {
        refreshPending = false;
        HideNameBox();
        if (m_hWnd)
            Invalidate(true);
        LoadName();
        PlaceNameBox();
        ShowNameBox();
        UpdateScroll();
        return true;
    }
    if (!group)
        return false;
    return tv::books::UpdateBookThumbnail(
        *this, firstRow, Count(), rows::kRowHeight, budgetMs, [this](int i) { return IconFor(EntryAt(i)); },
        [this](CDC* dc, int i, int top) { DrawThumbnail(dc, i, top); });
}

// ------------------------------------------------------------ mouse

void CEleSelectView::OnLButtonDown(UINT, CPoint pt)
{
    if (!group || Count() == 0)
        return;
    const int index = RowUnder(pt.y);
    if (pt.y < 0 || index < 0 || index >= Count())
        return;
    eyeDragStart = -1;
    if (pt.x >= 0 && pt.x < kEyeWidth)
        eyeDragStart =
            tv::books::PressBookEye([this](int i) { return EntryAt(i); }, index, [this](int i) { EyeChanged(i); });
    dragging = true;
    SetCapture();
}

void CEleSelectView::OnMouseMove(UINT, CPoint pt)
{
    if (!dragging || eyeDragStart < 0 || !group || pt.x < 0 || pt.x >= kEyeWidth)
        return;
    tv::books::DragBookEyes([this](int i) { return EntryAt(i); }, eyeDragStart, RowUnder(pt.y), Count(),
                            [this](int i) { EyeChanged(i); });
}

void CEleSelectView::EyeChanged(int row)
{
    if (document)
        document->MarkModified();
    RedrawEye(row);
}

void CEleSelectView::OnLButtonUp(UINT, CPoint pt)
{
    PaletteOnLButtonUp(this);
    if (!group || !dragging)
        return;
    dragging = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (eyeDragStart >= 0) {
        eyeDragStart = -1;
        return;
    }
    const int count = Count();
    if (count == 0)
        return;
    const int index = std::clamp(RowUnder(pt.y), 0, count - 1);
    CommitName();
    const int old = selected;
    selected = index;
    if (index == old)
        return;
    HideNameBox();
    RedrawRow(index);
    LoadName();
    PlaceNameBox();
    ShowNameBox();
    CRect client;
    GetClientRect(&client);
    if (old >= firstRow && old < count && (old - firstRow) * rows::kRowHeight < client.bottom)
        RedrawRow(old);
    if (document)
        document->selectIndex = selected;
}

void CEleSelectView::OnRButtonUp(UINT, CPoint pt)
{
    if (page) {
        POINT at = pt;
        ClientToScreen(&at);
        page->TrackMenu(at);
    }
    ActivateMain();
}

LRESULT CEleSelectView::OnHelpHitTest(WPARAM, LPARAM)
{
    return 0x10000 + kControlId;
}

bool CEleSelectView::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result);
}
