/*
 * Paints a scrollable list of nodes, each row with an eye, a thumbnail and a text, and handles its
 * mouse input. Painting, hit testing and partial redraws all count from firstRow, so they must
 * agree on the row height. A press starts either an eye drag or a row press, moves extend only the
 * former, and the release ends the one or reports the row for the other. Thumbnails are created on
 * demand and remembered in icons together with their nodes.
 */
#include "ui/books/box/CBookRowList.h"

#include <algorithm>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "engine/host/CacheIcon.h"
#include "ui/books/box/BookEyeColumn.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/controls/PaletteHandlers.h"

namespace rows = tv::books::layers;

FW_MESSAGES(CBookRowList)
{
    return {
        fw::on<WM_PAINT>(&CBookRowList::OnPaint),
        fw::on<WM_ERASEBKGND>(&CBookRowList::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CBookRowList::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CBookRowList::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CBookRowList::OnLButtonUp),
        fw::raw(fw::WM_HELPHITTEST, &CBookRowList::OnHelpHitTest),
    };
}

CBookRowList::~CBookRowList()
{
    // Icons still registered on nodes stay with them; the list only forgets.
    icons.clear();
}

int CBookRowList::RowUnder(int y) const
{
    // The result is not limited to existing rows: the press rejects a row out of range, the
    // release clamps it, and the drag passes the row count along.
    return firstRow + rows::RowAtY(y);
}

void CBookRowList::ActivateMain()
{
    if (MainFrameHook* frame = appHooks().mainFrame)
        frame->activateMainWindow();
}

void CBookRowList::SetFirstRow(int row)
{
    if (row == firstRow)
        return;
    // The row is taken as given; the scroll handler has already clamped it to the bar's range.
    firstRow = row;
    if (m_hWnd)
        Invalidate(true);
}

// ------------------------------------------------------------ icons

QV::FBitmap::CacheIcon* CBookRowList::IconFor(QV::FBitmap* rowNode)
{
    if (!rowNode)
        return nullptr;
    // A node has at most one entry here, so asking again returns the same icon instead of
    // registering a second one.
    for (const Icon& i : icons)
        if (i.node == rowNode)
            return i.icon;
    auto* icon = new QV::FBitmap::CacheIcon(rowNode, look.iconSide, look.iconSide);
    rowNode->addCache(icon, false);
    icons.push_back(Icon{rowNode, icon});
    return icon;
}

void CBookRowList::ReleaseIcons()
{
    // Each node is called through its stored pointer, so this must run while the nodes still
    // exist.
    for (const Icon& i : icons)
        i.node->removeCache(i.icon, true, false);
    icons.clear();
}

void CBookRowList::ForgetIcon(QV::FBitmap* going)
{
    for (auto it = icons.begin(); it != icons.end(); ++it)
        if (it->node == going) {
            // The node is still used here, so it has to be forgotten before it is destroyed. The
            // loop must end after the erase, which invalidates the iterator.
            it->node->removeCache(it->icon, true, false);
            icons.erase(it);
            return;
        }
}

bool CBookRowList::UpdateThumbnail(int budgetMs)
{
    if (!ListNode())
        return false;
    // Looking up an icon creates it if missing, so this pass also gives thumbnails to the rows it
    // reaches that had none.
    return tv::books::UpdateBookThumbnail(
        *this, firstRow, Count(), rows::kRowHeight, budgetMs, [this](int i) { return IconFor(RowNode(i)); },
        [this](CDC* dc, int i, int top) { DrawThumbnail(dc, i, top); });
}

// ------------------------------------------------------------ painting

BOOL CBookRowList::OnEraseBkgnd(CDC*)
{
    // Reports the background as done: OnPaint covers the rows and the space below them itself, and
    // erasing first would flicker.
    return TRUE;
}

void CBookRowList::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    tv::books::PaintRows(&dc, client, firstRow, Count(), rows::kRowHeight,
                         [&](int i, int top) { DrawRow(&dc, i, top); });
}

void CBookRowList::DrawRow(CDC* dc, int index, int top)
{
    QV::FBitmap* n = RowNode(index);
    if (!n)
        return;
    CRect client;
    GetClientRect(&client);
    // The frame goes first because it fills the row's body; the eye, border and thumbnail are
    // drawn over it.
    tv::books::DrawBookRowFrame(dc, top, client.Width() - 1, rows::kRowHeight, kEyeWidth, index == selected,
                                RowText(index, n));
    tv::books::DrawFrame3d(dc, 4, top + 4, 14, look.eyeFrameHeight, false);
    const UINT eye = n->visible ? tv::books::kShownEyeBitmap : tv::books::kHiddenEyeBitmap;
    tv::books::DrawResourceBitmap(dc, eye, 5, top + look.eyeTop, 12, 12);
    // The right and bottom edges are exclusive, so the one-pixel border covers x 23 to 56 and
    // leaves 32 x 32 pixels inside.
    RECT r{23, top + 2, 23 + 34, top + 2 + 34};
    ::FrameRect(dc->m_hDC, &r, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    DrawThumbnail(dc, index, top);
}

void CBookRowList::RedrawRow(int index)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int top = (index - firstRow) * rows::kRowHeight;
    // The band takes in the pixel line above the row and ends after top + 37, the last line of the
    // cell borders.
    CRect band(0, top - 1, client.right, top + 38);
    InvalidateRect(&band, false);
}

void CBookRowList::RedrawRowIfShown(int index)
{
    CRect client;
    GetClientRect(&client);
    // Skips rows scrolled off above, rows past the end and rows starting below the client area; a
    // partly visible row still counts.
    if (index >= firstRow && index < Count() && (index - firstRow) * rows::kRowHeight < client.bottom)
        RedrawRow(index);
}

void CBookRowList::RedrawEye(int index)
{
    if (!m_hWnd)
        return;
    const int top = (index - firstRow) * rows::kRowHeight;
    // Only the eye cell is marked, so painting is clipped to it and the thumbnail and text stay as
    // they are on screen.
    CRect cell(0, top, kEyeWidth, top + look.eyeCellHeight);
    InvalidateRect(&cell, false);
}

// ------------------------------------------------------------ mouse

void CBookRowList::OnLButtonDown(UINT, CPoint pt)
{
    if (!ListNode() || Count() == 0)
        return;
    const int index = RowUnder(pt.y);
    if (pt.y < 0 || index < 0 || index >= Count())
        return;
    // -1 means no eye drag. A press on the eye of a row without a node also leaves -1, so its
    // release is handled like a press on the row body.
    eyeDragStart = -1;
    if (pt.x >= 0 && pt.x < kEyeWidth)
        eyeDragStart =
            tv::books::PressBookEye([this](int i) { return RowNode(i); }, index, [this](int i) { EyeChanged(i); });
    dragging = true;
    // Capture keeps the moves and the release coming here when the pointer leaves the list.
    SetCapture();
}

void CBookRowList::OnMouseMove(UINT, CPoint pt)
{
    // Leaving the eye column only pauses the drag: its start row is kept, and moving back in
    // continues it.
    if (!dragging || eyeDragStart < 0 || !ListNode() || pt.x < 0 || pt.x >= kEyeWidth)
        return;
    tv::books::DragBookEyes([this](int i) { return RowNode(i); }, eyeDragStart, RowUnder(pt.y), Count(),
                            [this](int i) { EyeChanged(i); });
}

void CBookRowList::EyeChanged(int row)
{
    // Runs once for each row reported as changed, by the press or by the drag, so rows already
    // matching do not mark the document.
    if (document)
        document->MarkModified();
    RedrawEye(row);
}

void CBookRowList::OnLButtonUp(UINT, CPoint pt)
{
    // Runs on every release, even one whose press did not start in a row.
    PaletteOnLButtonUp(this);
    if (!ListNode() || !dragging)
        return;
    dragging = false;
    // Another window may have taken the capture meanwhile, and it must not lose it here.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // An eye drag ends here and never reports a row, so clicking an eye does not count as choosing
    // the row.
    if (eyeDragStart >= 0) {
        EyeDragEnded();
        eyeDragStart = -1;
        return;
    }
    const int count = Count();
    // The rows may have gone since the press, and clamp needs an upper bound not below 0.
    if (count == 0)
        return;
    // With 5 rows, a release over row 7 reports row 4, and one over row -2 reports row 0.
    RowReleased(std::clamp(RowUnder(pt.y), 0, count - 1));
}

LRESULT CBookRowList::OnHelpHitTest(WPARAM, LPARAM)
{
    return 0x10000 + look.controlId;
}
