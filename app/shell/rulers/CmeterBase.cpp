/*
 * Paints a ruler's scale in a static control, for either direction. SetScale stores the values and
 * invalidates the window when one differs; the WM_PAINT that follows reaches OnPaint, which passes
 * its context and the client size to Paint. Paint takes tick positions and numbers from
 * ruler::layoutTicks and changes nothing in the object, and vertical_ decides which side is the
 * length and which the thickness.
 */
#include "app/shell/rulers/CmeterBase.h"

#include "framework/Gdi.h"

#include <cstdio>

FW_MESSAGES(CmeterBase)
{
    return {fw::on<WM_PAINT>(&CmeterBase::OnPaint)};
}

bool CmeterBase::CreateRuler(CWnd* parent, const RECT& rect)
{
    // The marker is a child: painting the scale must not cover it.
    return CreateEx(WS_EX_CLIENTEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | SS_WHITERECT, rect, parent,
                    0xFFFF);
}

void CmeterBase::SetScale(int unit, int origin, int reductionOrPhase, int magnification, int resolution)
{
    const ruler::Scale next{unit, origin, reductionOrPhase, magnification, resolution};
    if (next.unit == scale_.unit && next.origin == scale_.origin && next.reductionOrPhase == scale_.reductionOrPhase &&
        next.magnification == scale_.magnification && next.resolution == scale_.resolution)
        return;
    scale_ = next;
    // Values may arrive before the window exists; they are kept and show at the first paint.
    if (GetSafeHwnd())
        Invalidate(true);
}

void CmeterBase::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Paint(dc.GetSafeHdc(), client.Width(), client.Height());
}

void CmeterBase::Paint(HDC dc, int width, int height) const
{
    // RestoreDC at the end puts the caller's pen, brush, font and clip back. It must run before
    // the DeleteObject calls, since a GDI object should not be deleted while selected.
    const int saved = ::SaveDC(dc);
    HRGN clip = ::CreateRectRgn(0, 0, width, height);
    ::SelectClipRgn(dc, clip);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const COLORREF face = ::GetSysColor(COLOR_SCROLLBAR);
    HBRUSH brush = ::CreateSolidBrush(face);
    ::SelectObject(dc, pen);
    ::SelectObject(dc, brush);
    ::SetBkColor(dc, face);
    ::SetTextColor(dc, RGB(0, 0, 0));
    const RECT all{0, 0, width, height};
    ::FillRect(dc, &all, brush);

    const int thickness = vertical_ ? width : height;
    const int length = vertical_ ? height : width;
    const int escapement = vertical_ ? 900 : 0;
    // The negative height asks for character height without internal leading: a thickness of 20
    // gives 15. The escapement is in tenths of a degree, so 900 is a quarter turn.
    HFONT font = ::CreateFontA(-(thickness * 3 / 4), 0, escapement, escapement, FW_NORMAL, FALSE, FALSE, FALSE,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, "ＭＳ Ｐゴシック");
    ::SelectObject(dc, font);
    SIZE widest{0, 0};
    ::GetTextExtentPoint32A(dc, "-99999", 6, &widest);

    // A marker moving over the ruler repaints a strip one pixel wide: only
    // the ticks and numbers that can reach the clip box are drawn.
    RECT box{0, 0, width, height};
    ::GetClipBox(dc, &box);
    // A number starts 3 pixels after its tick, so a tick before the box can still reach into it:
    // with the box at 100 and a widest number of 36, ticks from 61 on are drawn.
    const int from = (vertical_ ? box.top : box.left) - int(widest.cx) - 3;
    const int to = vertical_ ? box.bottom : box.right;
    for (const ruler::Tick& t : ruler::layoutTicks(scale_, length, thickness, int(widest.cx))) {
        if (t.pos < from || t.pos >= to)
            continue;
        if (vertical_) {
            ::MoveToEx(dc, width - 1, t.pos, nullptr);
            ::LineTo(dc, width - 1 - t.length, t.pos);
        } else {
            ::MoveToEx(dc, t.pos, height - 1, nullptr);
            ::LineTo(dc, t.pos, height - 1 - t.length);
        }
        if (t.kind != ruler::TickKind::Long)
            continue;
        // Enough for any 64-bit value, which needs at most 20 characters and the terminating zero.
        char text[24];
        const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(t.number));
        if (vertical_) {
            // Turned a quarter: the text runs upwards from its reference
            // point, so it starts that far below the tick.
            SIZE s{0, 0};
            ::GetTextExtentPoint32A(dc, text, n, &s);
            ::TextOutA(dc, 0, t.pos + 3 + s.cx, text, n);
        } else {
            ::TextOutA(dc, t.pos + 3, 0, text, n);
        }
    }

    ::RestoreDC(dc, saved);
    ::DeleteObject(font);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    ::DeleteObject(clip);
}
