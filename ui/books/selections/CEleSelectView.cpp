/*
 * Keeps the selected row, the edit box laid over it and the document's remembered row in step. The
 * box holds the selected entry's name as plain window text until CommitName stores it, so a change
 * of row commits first, moves `selected`, then loads, places and shows the box again. An append is
 * reported after it has happened, a removal before it happens, and the layout after a removal
 * waits for IdleUpdate.
 */
#include "ui/books/selections/CEleSelectView.h"

#include "document/DocImage.h"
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
        fw::on<WM_RBUTTONUP>(&CEleSelectView::OnRButtonUp),
        fw::tooltip(&CEleSelectView::OnToolTipText),
    };
}

CEleSelectView::CEleSelectView()
    : CBookRowList(Look{kControlId, kIconSide, 30, 12, 37})
{
    selected = -1;
}

QV::FBitmap* CEleSelectView::EntryAt(int index) const
{
    return rows::ChildAt(group, index);
}

void CEleSelectView::UpdateScroll()
{
    if (page)
        page->UpdateScroll();
}

bool CEleSelectView::CreateNameBox()
{
    if (!m_hWnd)
        return false;
    // Made hidden and one pixel large: PlaceNameBox gives the box its size, ShowNameBox shows it
    // once a row is selected.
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
    // SW_SHOWNA shows the box without activating it, so the focus stays where it was.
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
    // Equal text ends here, so a mere change of row does not mark the document modified.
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
    // The top counts from the first shown row: with 37-pixel rows, row 2 and firstRow 1 give 37 +
    // 13 = 50.
    nameBox.MoveWindow(60, (selected - firstRow) * rows::kRowHeight + 13, 175, 15);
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
    // Reset before PlaceNameBox below, which measures from it.
    firstRow = 0;
    refreshPending = false;
    if (image) {
        group = image->selectGroup;
        // The clamped row is also written back: a remembered 9 with two entries becomes 1 in the
        // document too.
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
    // Needs the old `selected`: after the next line the typed text would go to the new row's
    // entry.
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
        // Loaded before SelectRow below, whose CommitName would otherwise store the box's old text
        // in the new entry.
        LoadName();
    }
    if (m_hWnd)
        Invalidate(false);
    // While a removal's refresh is due, IdleUpdate places and shows the box instead.
    if (!refreshPending)
        SelectRow(selected);
    UpdateScroll();
}

// Call this while the entry is still in the group: the entry for the icon, the target of the typed
// name and the count are all read from the group as it stands.
void CEleSelectView::BeforeRemove(QV::FBitmap* g, int index)
{
    const int count = Count();
    if (!g || g != group || index < 0 || index >= count)
        return;
    ForgetIcon(EntryAt(index));
    CommitName();
    // The document's row moves with the removal itself.
    selected = sel::RowAfterEntryRemoval(index, selected, count);
    if (selected < 0)
        HideNameBox();
    // The group still holds the entry here, so reloading the box and redrawing wait for the idle
    // pass.
    refreshPending = true;
}

void CEleSelectView::SetFirstRow(int row)
{
    if (row == firstRow)
        return;
    HideNameBox();
    CBookRowList::SetFirstRow(row);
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
    return UpdateThumbnail(budgetMs);
}

// ------------------------------------------------------------ mouse

void CEleSelectView::RowReleased(int index)
{
    // Comes before the same-row test, so a click on the selected row stores the typed text as
    // well.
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
    // The old row draws its name again now that the box has left it; `old` may be -1 when nothing
    // was selected.
    RedrawRowIfShown(old);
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

bool CEleSelectView::OnToolTipText(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result);
}
