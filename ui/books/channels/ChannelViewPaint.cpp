// The channel list's rows: the eye, the thumbnail and the row text.
#include <vector>

#include "engine/host/CacheIcon.h"
#include "engine/tiles/PixBlk16.h"
#include "framework/Globals.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/channels/CEleChannelView.h"
#include "ui/books/channels/ChannelRows.h"

namespace ch = tv::books::channels;

BOOL CEleChannelView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CEleChannelView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    tv::books::PaintRows(&dc, client, firstRow, Count(), ch::kChannelRowHeight, [&](int i, int top) { DrawRow(&dc, i, top); });
}

void CEleChannelView::DrawRow(CDC* dc, int index, int top)
{
    QV::FBitmap* c = GetChannel(node, index);
    if (!c)
        return;
    CRect client;
    GetClientRect(&client);
    tv::books::DrawBookRowFrame(dc, top, client.Width() - 1, ch::kChannelRowHeight, kEyeWidth, index == selected,
                                ch::ChannelRowText(index));
    tv::books::DrawFrame3d(dc, 4, top + 4, 14, 14, false);
    const UINT eye = c->visible ? tv::books::kShownEyeBitmap : tv::books::kHiddenEyeBitmap;
    tv::books::DrawResourceBitmap(dc, eye, 5, top + 5, 12, 12);
    RECT r{23, top + 2, 23 + 34, top + 2 + 34};
    ::FrameRect(dc->m_hDC, &r, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    DrawThumbnail(dc, index, top);
}

void CEleChannelView::DrawThumbnail(CDC* dc, int index, int top)
{
    QV::FBitmap::CacheIcon* icon = IconFor(GetChannel(node, index));
    if (!icon)
        return;
    QV::PixBlk16 planes[3];
    if (!icon->imageAsTile(planes[0], planes[1], planes[2], 0))
        return;
    constexpr int side = ch::kThumbnailSide;
    uint16_t reduced[3][side * side];
    for (int k = 0; k < 3; ++k)
        ch::ReduceIconTile(planes[k], reduced[k]);
    // Three planes to a bottom-up 24-bit DIB (rows of 96 bytes).
    std::vector<uint8_t> dib(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        uint8_t* d = dib.data() + size_t(side - 1 - y) * side * 3;
        for (int x = 0; x < side; ++x) {
            const int i = y * side + x;
            d[x * 3 + 0] = uint8_t(reduced[2][i] >> 8);
            d[x * 3 + 1] = uint8_t(reduced[1][i] >> 8);
            d[x * 3 + 2] = uint8_t(reduced[0][i] >> 8);
        }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = side;
    bi.bmiHeader.biHeight = side;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc->m_hDC, 24, top + 3, side, side, 0, 0, 0, side, dib.data(), &bi, DIB_RGB_COLORS);
}

void CEleChannelView::RedrawRow(int index)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int top = (index - firstRow) * ch::kChannelRowHeight;
    CRect band(0, top - 1, client.right, top + 38);
    InvalidateRect(&band, false);
}

void CEleChannelView::RedrawEye(int index)
{
    if (!m_hWnd)
        return;
    const int top = (index - firstRow) * ch::kChannelRowHeight;
    CRect cell(0, top, kEyeWidth, top + 19);
    InvalidateRect(&cell, false);
}
