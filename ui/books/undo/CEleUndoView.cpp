/*
 * Shows the children of a container node as rows and turns mouse input into pin changes and a row
 * selection. A child's visible flag is its pin and its name is its label; the selected row's name
 * is edited in a box laid over it and written back by CommitName while selected still names that
 * row. The book announces a removal before it happens, so the icon can be released in time, and
 * the repaint waits for the next idle pass. The container belongs to the book:
 * SetContainer(nullptr) has to come before it is freed.
 */
#include "ui/books/undo/CEleUndoView.h"

#include <algorithm>
#include <cstring>

#include "engine/host/CacheIcon.h"
#include "framework/Globals.h"
#include "ui/common/Cp932Text.h"
#include "ui/books/box/BookEyeColumn.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/undo/TvkEleUndo.h"
#include "ui/controls/PaletteDialog.h"

FW_MESSAGES(CEleUndoView)
{
    return {
        fw::on<WM_PAINT>(&CEleUndoView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CEleUndoView::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CEleUndoView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CEleUndoView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CEleUndoView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CEleUndoView::OnRButtonUp),
        fw::raw(fw::WM_HELPHITTEST, &CEleUndoView::OnHelpHitTest),
    };
}

// ReleaseIcons walks the container, so at this point it must be null or still alive.
CEleUndoView::~CEleUndoView() { ReleaseIcons(); }

void CEleUndoView::CreateControls()
{
    if (nameBox.m_hWnd)
        return;
    // Created without WS_VISIBLE: the box stays hidden until PlaceNameBox has a row for it.
    nameBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 175, 15), this, kNameBoxId);
    if (nameBox.m_hWnd) {
        nameBox.LimitText(259);
        if (HFONT font = CPaletteDialog::PaletteFont())
            nameBox.SendMessage(WM_SETFONT, WPARAM(font), 0);
    }
}

LRESULT CEleUndoView::OnHelpHitTest(WPARAM, LPARAM) { return 0x10000 + kControlId; }

// ------------------------------------------------------------ icons

QV::FBitmap::CacheIcon* CEleUndoView::IconFor(QV::FBitmap* node)
{
    return icons.get(node, 32);
}

void CEleUndoView::ReleaseIcon(QV::FBitmap* node)
{
    icons.release(node);
}

void CEleUndoView::ReleaseIcons()
{
    if (container)
        for (int i = 0; i < container->count(); ++i)
            ReleaseIcon((*container)[i]);
    icons.clear();
}

// ------------------------------------------------------------ selection and name

void CEleUndoView::CommitName()
{
    QV::FBitmap* node = child(selected);
    if (!node || !nameBox.m_hWnd)
        return;
    CString typed;
    nameBox.GetWindowText(typed);
    // If the cut at 259 bytes would split a double-byte character, the label ends one byte
    // earlier, at 258.
    const std::string text = typed.str();
    // Labels fit their 260-byte header field.
    node->setName(text.substr(0, books::cp932WholeLength(text.data(), std::min<size_t>(text.size(), 259))).c_str());
}

void CEleUndoView::HideNameBox()
{
    if (nameBox.m_hWnd)
        nameBox.ShowWindow(SW_HIDE);
}

// Fills the box from the node, which replaces what was typed; CommitName comes first where the
// typed text has to be kept.
void CEleUndoView::PlaceNameBox()
{
    QV::FBitmap* node = child(selected);
    if (!node || !nameBox.m_hWnd)
        return;
    nameBox.SetWindowText(node->name.text() ? node->name.text() : "");
    // The box covers the spot where DrawRow would write the name. With firstVisible 2 and row 4
    // selected its top is 37 * 2 + 13 = 87.
    nameBox.MoveWindow(60, kRowHeight * (selected - firstVisible) + 13, 175, 15, true);
    nameBox.ShowWindow(SW_SHOW);
}

void CEleUndoView::RefreshScrollBar()
{
    if (page)
        page->UpdateScrollBar();
}

void CEleUndoView::SetContainer(QV::FBitmap* node)
{
    if (node == container)
        return;
    // Has to come before the container changes, since the icons are found through the old
    // children.
    ReleaseIcons();
    container = node;
    // The thumbnails come a row at a time in the idle passes, which the
    // program gives this list with or without a document.
    HideNameBox();
    // With no rows this is -1; PlaceNameBox then finds no node and the box stays hidden.
    selected = container && container->count() > 0 ? 0 : -1;
    firstVisible = 0;
    PlaceNameBox();
    if (m_hWnd)
        Invalidate(false);
    RefreshScrollBar();
}

void CEleUndoView::SelectRow(int index)
{
    if (!container) {
        HideNameBox();
        if (m_hWnd)
            Invalidate(false);
        return;
    }
    // In an empty container this gives -1, which selects nothing.
    index = std::min(index, childCount() - 1);
    HideNameBox();
    // Before the assignment below, or the typed name would go to the newly selected row.
    CommitName();
    selected = index;
    if (m_hWnd)
        Invalidate(false);
    PlaceNameBox();
}

void CEleUndoView::SetFirstVisible(int index)
{
    if (index == firstVisible)
        return;
    // Only the low end is held here; the caller has to give an index that is not past the last
    // row.
    firstVisible = std::max(0, index);
    HideNameBox();
    if (m_hWnd)
        Invalidate(false);
    // Scrolled off the top, the box goes with its row.
    if (selected >= firstVisible)
        PlaceNameBox();
}

void CEleUndoView::containerChanged()
{
    if (m_hWnd)
        Invalidate(false);
    // While a removal waits for the idle pass, the box still holds the text of the row selected
    // before it, and SelectRow would commit that text to the row selected now. With no selection
    // yet, row 0 is taken, so the first snapshot of an empty book becomes selected.
    if (!relayoutPending)
        SelectRow(selected >= 0 ? selected : 0);
    RefreshScrollBar();
}

void CEleUndoView::childRemoving(int index)
{
    if (!container || index < 0 || index >= container->count())
        return;
    // The icon is kept by node, and the book deletes the node soon after this call.
    ReleaseIcon((*container)[index]);
    CommitName();
    // The removed row is still in the container, so this is the count before the removal, as
    // selectionAfterRemoval expects: a count of 1 leads to -1.
    selected = books::selectionAfterRemoval(selected, index, container->count());
    if (selected < 0)
        HideNameBox();
    // The container still has the old rows at this moment, so painting and placing the box are
    // left to IdleUpdate.
    relayoutPending = true;
}

bool CEleUndoView::IdleUpdate(int budgetMs)
{
    // A pending removal takes this pass to itself; thumbnails go on with the next one.
    if (relayoutPending) {
        relayoutPending = false;
        HideNameBox();
        if (m_hWnd)
            Invalidate(false);
        PlaceNameBox();
        RefreshScrollBar();
        return true;
    }
    // Only the rows in view: one scrolled in is drawn by the passes its
    // scroll starts.
    return tv::books::UpdateBookThumbnail(
        *this, firstVisible, childCount(), kRowHeight, budgetMs, [this](int i) { return IconFor(child(i)); },
        [this](CDC* dc, int i, int top) { DrawThumbnail(dc, child(i), top); });
}

// ------------------------------------------------------------ painting

void CEleUndoView::DrawThumbnail(CDC* dc, QV::FBitmap* node, int top)
{
    tv::books::DrawIcon(dc, IconFor(node), 24, top + 3);
}

void CEleUndoView::DrawRow(CDC* dc, int index, int width)
{
    QV::FBitmap* node = child(index);
    if (!node)
        return;
    const int y = kRowHeight * (index - firstVisible);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    // This line lies just below the row's own 37 pixels, which is why RedrawRow invalidates one
    // pixel more than the row height.
    dc->FillSolidRect(CRect(0, y + kRowHeight, width, y + kRowHeight + 1), RGB(192, 192, 192));
    // The pin column.
    dc->FillSolidRect(CRect(0, y, kPinWidth, y + kRowHeight), face);
    dc->Draw3dRect(CRect(0, y, kPinWidth, y + kRowHeight), light, dark);
    dc->Draw3dRect(CRect(4, y + 4, 18, y + 34), dark, light);
    tv::books::DrawResourceBitmap(dc, node->visible ? 186 : 187, 5, y + 12, 12, 12);
    // The body.
    const bool isSelected = index == selected;
    dc->FillSolidRect(CRect(kPinWidth, y, width, y + kRowHeight), isSelected ? face : RGB(255, 255, 255));
    if (isSelected)
        dc->Draw3dRect(CRect(kPinWidth, y, width, y + kRowHeight), light, dark);
    RECT frame{23, y + 2, 23 + 34, y + 2 + 34};
    ::FrameRect(dc->m_hDC, &frame, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    DrawThumbnail(dc, node, y);
    // The selected row's name is left out because the edit box shows it.
    if (!isSelected && node->name.text()) {
        dc->SetBkColor(RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        dc->TextOut(60, y + 13, node->name.text(), int(std::strlen(node->name.text())));
    }
}

void CEleUndoView::OnPaint()
{
    CRect client;
    GetClientRect(&client);
    tv::books::PaintListRows(*this, firstVisible, childCount(), kRowHeight,
                             [&](CDC* dc, int i, int) { DrawRow(dc, i, client.right); });
}

void CEleUndoView::RedrawRow(int index)
{
    // Rows above the view are skipped. That also covers -1, which OnLButtonUp passes when nothing
    // was selected before.
    if (!m_hWnd || index < firstVisible)
        return;
    CRect client;
    GetClientRect(&client);
    const int y = kRowHeight * (index - firstVisible);
    InvalidateRect(CRect(0, y, client.right, y + kRowHeight + 1), false);
}

// ------------------------------------------------------------ mouse

void CEleUndoView::OnLButtonDown(UINT, CPoint pt)
{
    if (!container || childCount() == 0 || pt.y < 0)
        return;
    // With firstVisible 3 and y at 80, 80 / 37 is 2, so the press is on row 5.
    const int index = firstVisible + pt.y / kRowHeight;
    if (index >= childCount())
        return;
    pinDragStart = -1;
    // A press in the pin column switches the pin at once and starts a drag; a press elsewhere
    // selects its row on release.
    if (pt.x >= 0 && pt.x < kPinWidth) {
        QV::FBitmap* node = child(index);
        node->setVisibleAll(!node->visible);
        RedrawRow(index);
        pinDragStart = index;
    }
    mouseDown = true;
    SetCapture();
}

void CEleUndoView::OnMouseMove(UINT, CPoint pt)
{
    if (!mouseDown || pinDragStart < 0 || !container || pt.x < 0 || pt.x >= kPinWidth || pt.y < 0)
        return;
    int first, last;
    books::pinDragRows(pinDragStart, firstVisible + pt.y / kRowHeight, childCount(), first, last);
    // The start row was already switched by the press, so its new state is what the drag spreads
    // to the rows below it.
    const bool on = child(pinDragStart)->visible != 0;
    for (int i = first; i <= last; ++i) {
        // Rows already in that state are left alone, which saves a repaint on each mouse move.
        if ((child(i)->visible != 0) != on) {
            child(i)->setVisibleAll(on);
            RedrawRow(i);
        }
    }
}

void CEleUndoView::OnLButtonUp(UINT, CPoint pt)
{
    if (page)
        page->GiveFocusBack();
    if (!container || !mouseDown)
        return;
    mouseDown = false;
    ::ReleaseCapture();
    // A press that began on a pin ends here and leaves the selection as it was.
    if (pinDragStart >= 0) {
        pinDragStart = -1;
        return;
    }
    if (childCount() == 0)
        return;
    // The release point picks the row, and with the mouse captured it can lie outside the list:
    // above gives the first visible row, below the last one.
    const int row = std::min(firstVisible + std::max(0, int(pt.y)) / kRowHeight, childCount() - 1);
    // Ahead of the comparison, so a click on the row already selected also stores its typed name.
    CommitName();
    if (row == selected)
        return;
    HideNameBox();
    const int old = selected;
    selected = row;
    RedrawRow(row);
    RedrawRow(old);
    PlaceNameBox();
}

void CEleUndoView::OnRButtonUp(UINT, CPoint)
{
    if (page)
        page->TrackMenu(nullptr);
}
