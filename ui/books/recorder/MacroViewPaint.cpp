// The recorder list's painting: white, then every row from the first
// visible one with its two boxes, its frame and its name.
#include <windows.h>

#include <cstring>

#include "framework/Globals.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/CEleMacroView.h"
#include "ui/controls/PaletteDialog.h"

namespace {

constexpr int kShownBitmap = 186;
constexpr int kHiddenBitmap = 187;
constexpr int kDialogBitmap = 525;
constexpr int kTrackBitmap = 527;
constexpr int kTrackSelectedBitmap = 538;

// The bitmap at (x, y), or a small mark when the resource is missing.
void drawBitmap(HDC dc, int id, int x, int y, int cx, int cy)
{
    // The bitmap is loaded anew on each call and owned here, so the path that draws it must also
    // delete it.
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bmp) {
        // The mark is inset by 2 on each side, so a 12 by 12 box gets an 8 by 8 square, light grey
        // for kHiddenBitmap and black for the others.
        RECT r{x + 2, y + 2, x + cx - 2, y + cy - 2};
        ::FillRect(dc, &r, HBRUSH(::GetStockObject(id == kHiddenBitmap ? LTGRAY_BRUSH : BLACK_BRUSH)));
        return;
    }
    HDC mem = ::CreateCompatibleDC(dc);
    // The old bitmap is kept because the new one must be out of the memory DC before DeleteObject
    // can free it.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
}

// The box is 14 pixels square, one more on each side than the 12 pixel bitmaps that DrawRow places
// at an offset of 1 inside it.
void sunkenBox(HDC dc, int x, int y)
{
    RECT r{x, y, x + 14, y + 14};
    ::FillRect(dc, &r, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
}

bool hasDialog(const CMacroCmd& t) { return t.step() && t.step()->HasDialog(); }

}   // namespace

BOOL CEleMacroView::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint fills everything
}

void CEleMacroView::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    HFONT font = CPaletteDialog::PaletteFont();
    // Without a palette font the DC keeps its own font, and the null oldFont skips the restore at
    // the end.
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    const int first = book.firstVisibleRow();
    const int rows = book.rowCount();
    for (int row = first; row < rows; ++row) {
        // The first visible row starts at 0 and each later one 37 pixels lower, so with first at
        // 5, row 7 is drawn at 74.
        const int top = RecorderBook::kRowHeight * (row - first);
        if (top >= client.bottom)
            break;
        RecorderItem item;
        if (book.itemOfRow(row, item))
            DrawRow(&paint, item, top, client.right);
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

void CEleMacroView::DrawRow(CDC* cdc, RecorderItem item, int y, int width)
{
    HDC dc = *cdc;
    const bool selected = book.current() == item;
    CMacro* r = book.recorder(item.recorder);
    CMacroCmd* t = book.track(item);
    if (!r)
        return;

    // The grey line takes the last of the row's 37 pixels, which is why the column and the body
    // stop at y + 36.
    HPEN line = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ oldPen = ::SelectObject(dc, line);
    ::MoveToEx(dc, 0, y + 36, nullptr);
    ::LineTo(dc, width, y + 36);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(line);

    RECT column{0, y, 22, y + 36};
    ::FillRect(dc, &column, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(dc, &column, EDGE_RAISED, BF_RECT);
    // A recorder's own row keeps lower at true and so has both boxes, while a track has the lower
    // one only if its step has a dialog.
    bool enabled = false, shows = false, lower = true;
    if (t) {
        enabled = t->enabled != 0;
        shows = t->showDialog != 0;
        lower = hasDialog(*t);
    } else {
        // A recorder's boxes are marked as soon as one of its tracks has the flag; with no tracks
        // both stay unmarked.
        for (const auto& c : r->tracks) {
            enabled = enabled || c->enabled;
            shows = shows || c->showDialog;
        }
    }
    sunkenBox(dc, 4, y + 4);
    drawBitmap(dc, enabled ? kShownBitmap : kHiddenBitmap, 5, y + 5, 12, 12);
    if (lower) {
        sunkenBox(dc, 4, y + 20);
        if (shows)
            drawBitmap(dc, kDialogBitmap, 5, y + 21, 12, 12);
    }

    RECT body{22, y, width, y + 36};
    if (selected) {
        ::FillRect(dc, &body, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
    } else {
        ::FillRect(dc, &body, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    }
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    // Without a track this is the recorder's own row, which ends after its name.
    if (!t) {
        const char* name = r->name.text() ? r->name.text() : "";
        ::TextOutA(dc, 28, y + 3, name, int(std::strlen(name)));
        return;
    }
    drawBitmap(dc, selected ? kTrackSelectedBitmap : kTrackBitmap, 23, y + 2, 16, 16);
    if (selected) {
        RECT frame{43, y + 3, 43 + 194, y + 3 + 15};
        ::DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    }
    // The string must outlive the TextOutA call, since text points into it.
    QV::String name;
    t->GetDisplayName(name);
    const char* text = name.text() ? name.text() : "";
    ::TextOutA(dc, 46, y + 3, text, int(std::strlen(text)));
}
