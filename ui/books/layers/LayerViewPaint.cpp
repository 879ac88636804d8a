// The layer list's rows: marks, picture, name, blend mode and opacity.
// Thumbnails are drawn as they stand; only the idle pass renders them.
#include <cstring>
#include <vector>

#include "engine/host/CacheIcon.h"
#include "framework/Globals.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/CEleLayerView.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/controls/PaletteDialog.h"

namespace rows = tv::books::layers;

namespace {

enum RowBitmap : UINT {
    ShownMark = 186,
    HiddenMark = 187,
    BlendSymbol = 188,
    MaskMark = 526,
    FolderFrame = 539,
    FolderFrameSelected = 540,
    AdjustFrame = 547,
    AdjustFrameSelected = 548,
};


// Draws with an opaque ground in the given colour, so the text covers what lay beneath it. A null
// string draws nothing.
void text(CDC* dc, int x, int y, const char* s, COLORREF back)
{
    if (!s)
        return;
    dc->SetBkColor(back);
    dc->SetBkMode(OPAQUE);
    dc->TextOut(x, y, s, int(std::strlen(s)));
}

}   // namespace

// Reports the background as erased without touching it. The rows paint their own ground, and
// erasing first would make them flicker.
BOOL CEleLayerView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The painter hands over list positions counted from the top of the whole list. Taking off
// firstRow gives the row on screen, which ChildIndexForRow turns into a child index; without a
// group the count is 0.
void CEleLayerView::OnPaint()
{
    const int count = group ? group->count() : 0;
    tv::books::PaintListRows(*this, firstRow, count, rows::kRowHeight, [&](CDC* dc, int i, int top) {
        const int index = rows::ChildIndexForRow(i - firstRow, count, firstRow);
        DrawRow(dc, ChildAt(group, index), top, index == selected);
    });
}

// Paints from back to front: ground, text, marks, picture frame, thumbnail. The selected row takes
// the button colour and leaves out the blend mode and opacity texts.
void CEleLayerView::DrawRow(CDC* dc, QV::FBitmap* node, int top, bool isSelected)
{
    if (!node)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    HBRUSH faceBrush = ::CreateSolidBrush(face);
    // The old brush and pen are kept to be selected again at the end, since a GDI brush must be
    // out of the device context before it is deleted.
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, faceBrush);
    HGDIOBJ oldPen = dc->SelectStockObject(BLACK_PEN);

    HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ p = ::SelectObject(dc->m_hDC, grey);
    // This grey line lies on the first pixel line of the row below, which is why the white fill of
    // a lower row starts one pixel down.
    dc->MoveTo(0, top + rows::kRowHeight);
    dc->LineTo(width, top + rows::kRowHeight);
    ::SelectObject(dc->m_hDC, p);
    ::DeleteObject(grey);

    const int type = node->type();
    const bool rgb = type == QV::FBitmap::TypeRGB;
    const bool isGroup = type == QV::FBitmap::TypeGroup;
    const char* name = node->name.text() ? node->name.text() : "";
    if (isSelected) {
        dc->Rectangle(0, top, width - 1, top + 38);
        dc->Rectangle(0, top, 22, top + 38);
        tv::books::DrawFrame3d(dc, 22, top + 1, width - 24, 36, true);
        // Painting also updates a control: the blend button takes its picture from the selected
        // layer here, so it follows the row whenever that is redrawn.
        if (rgb)
            blendButton.SetImageIndex(rows::BlendModePicture(node->blendMode));
        // When selected, only layers that are neither RGB nor groups get their name drawn here.
        if (!rgb && !isGroup)
            text(dc, 60, top + 3, name, face);
    } else {
        // The first row's top line lies below no other row: cleared here, or
        // the frame of an earlier selection stays on it.
        const int fillTop = top == 0 ? 0 : top + 1;
        // The height makes up for the shifted start, so the fill ends at the same place in each
        // row: 37 lines from 0 in the first row, 36 from top + 1 in the others.
        dc->FillSolidRect(22, fillTop, width - 23, top + 37 - fillTop, RGB(255, 255, 255));
        dc->Rectangle(0, top, 22, top + 38);
        if (rgb) {
            tv::books::DrawResourceBitmap(dc, BlendSymbol, 60, top + 20, 16, 16);
            text(dc, 80, top + 22, rows::BlendModeName(node->blendMode), RGB(255, 255, 255));
            const uint8_t o = rows::OpacitySwatchGrey(node->opacity);
            HBRUSH swatch = ::CreateSolidBrush(RGB(o, o, o));
            HGDIOBJ b = ::SelectObject(dc->m_hDC, swatch);
            dc->Rectangle(207, top + 21, 227, top + 33);
            ::SelectObject(dc->m_hDC, b);
            ::DeleteObject(swatch);
            const std::string pct = rows::OpacityRowText(node->opacity);
            text(dc, 205, top + 3, pct.c_str(), RGB(255, 255, 255));
        }
        text(dc, 60, top + 3, name, RGB(255, 255, 255));
    }
    tv::books::DrawFrame3d(dc, 1, top + 1, 20, 36, true);
    tv::books::DrawFrame3d(dc, 4, top + 4, 14, 14, false);
    tv::books::DrawResourceBitmap(dc, node->visible ? ShownMark : HiddenMark, 5, top + 5, 12, 12);
    // The cell's frame shows that the layer has a mask, and the mark inside it that the mask is
    // not editable. A click on the cell flips the mark through OnLButtonDown.
    if (node->mask) {
        tv::books::DrawFrame3d(dc, 4, top + 20, 14, 14, false);
        if (!node->mask->editable)
            tv::books::DrawResourceBitmap(dc, MaskMark, 5, top + 21, 12, 12);
    }
    // Groups and adjustment layers get a bitmap as their frame, with a second one for the selected
    // state. Other layers get a plain black border one pixel wide.
    if (isGroup || type == QV::FBitmap::TypeFilterPixBlk) {
        const UINT frame = isGroup ? (isSelected ? FolderFrameSelected : FolderFrame)
                                   : (isSelected ? AdjustFrameSelected : AdjustFrame);
        tv::books::DrawResourceBitmap(dc, frame, 23, top + 3, 35, 34);
    } else {
        HBRUSH black = HBRUSH(::GetStockObject(BLACK_BRUSH));
        RECT r{23, top + 2, 23 + 34, top + 2 + 34};
        ::FrameRect(dc->m_hDC, &r, black);
    }
    // Comes after the frame because the bitmap frames cover the area where the picture goes.
    DrawThumbnail(dc, node, top);
    ::SelectObject(dc->m_hDC, oldPen);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::DeleteObject(faceBrush);
}

void CEleLayerView::DrawThumbnail(CDC* dc, QV::FBitmap* node, int top)
{
    // Folders and adjustment layers show a smaller picture, further in.
    const bool small = node->type() == QV::FBitmap::TypeGroup || node->type() == QV::FBitmap::TypeFilterPixBlk;
    // An ordinary picture starts at 24, top + 3, just inside the border drawn from 23, top + 2.
    // The smaller one is set in to 30, top + 10.
    tv::books::DrawIcon(dc, ThumbnailFor(node), small ? 30 : 24, top + (small ? 10 : 3));
}

// The band reaches one pixel above the row and down to top + 37, the last line of the selected
// row's rectangle. A tighter band would leave parts of an old outline on screen.
void CEleLayerView::RedrawRowBand(int row)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect band(0, row * rows::kRowHeight - 1, client.right, row * rows::kRowHeight + 38);
    InvalidateRect(&band, false);
}
