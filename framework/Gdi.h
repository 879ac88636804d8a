/*
 * Wraps GDI handles in C++ objects so that scope decides how long they live. The object wrappers
 * hand the result of a GDI create call to CGdiObject::Take, which turns a null into an exception,
 * and the shared base deletes the handle on destruction. CDC forwards drawing, mapping, text and
 * print calls to the handle it holds, and the classes derived from it are built on a window. GDI
 * wants an object selected out of a device context before it is deleted, so a pen, brush, font or
 * bitmap must outlive its selection.
 */
#pragma once
// GDI wrappers. Creation failures throw fw::ResourceError.
#include "framework/Except.h"
#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>

class CWnd;

// Holds one GDI handle. Copying is deleted because two wrappers of the same handle would both
// delete it.
class CGdiObject {
public:
    CGdiObject() = default;
    // Runs after the derived destructor, so a class that must keep its handle from being deleted
    // has to let go of it in its own destructor, as CBrush does.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    bool DeleteObject();
    bool Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Gives the number of bytes written, or 0 on failure. With a null out, GDI gives the size the
    // buffer needs instead.
    int GetObject(int size, void* out) const { return ::GetObjectA(m_hObject, size, out); }

    // Null while nothing is held. The conversion operators of the derived classes cast it without
    // checking its kind, so a handle given to Attach must be of the wrapper's own kind.
    HGDIOBJ m_hObject = nullptr;

protected:
    // Throws fw::ResourceError when h is null; else takes it.
    void Take(HGDIOBJ h);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // When creation throws here, the base is already built and its destructor runs with the handle
    // still null.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    void CreatePen(int style, int width, COLORREF color) { Take(::CreatePen(style, width, color)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    void CreateSolidBrush(COLORREF color) { Take(::CreateSolidBrush(color)); }
    void CreateHatchBrush(int style, COLORREF color) { Take(::CreateHatchBrush(style, color)); }
    void CreatePatternBrush(HBITMAP bmp) { Take(::CreatePatternBrush(bmp)); }
    // The system owns this brush and callers must not delete it. The flag is set after Take, so a
    // throw leaves it unchanged.
    void CreateSysColorBrush(int index) { Take(::GetSysColorBrush(index)); m_system = true; }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    // Lets go of a system brush before the base destructor reaches DeleteObject.
    ~CBrush() override { if (m_system) Detach(); }

private:
    bool m_system = false;
};

class CFont : public CGdiObject {
public:
    // GDI picks the nearest match for a face that is not installed, so success does not prove that
    // the requested font is in use.
    void CreateFontIndirect(const LOGFONTA* lf) { Take(::CreateFontIndirectA(lf)); }
    void CreatePointFont(int tenthsOfPoint, const char* face, HDC dc = nullptr);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    void LoadBitmap(UINT id);
    // The bitmap takes its colour format from dc. A new memory context holds a 1 by 1 monochrome
    // bitmap, so passing one gives a monochrome result; pass the window's or the screen's context
    // to get colour.
    void CreateCompatibleBitmap(HDC dc, int w, int h) { Take(::CreateCompatibleBitmap(dc, w, h)); }
    // With null data the pixels start out undefined and must be painted before use.
    void CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) { Take(::CreateBitmap(w, h, planes, bits, data)); }
    CSize GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    // The right and bottom edges lie outside the region: 0, 0, 10, 10 covers pixels 0 to 9 each
    // way.
    void CreateRectRgn(int l, int t, int r, int b) { Take(::CreateRectRgn(l, t, r, b)); }
    void CreateRectRgnIndirect(const RECT& r) { Take(::CreateRectRgnIndirect(&r)); }
    void CreateEllipticRgn(int l, int t, int r, int b) { Take(::CreateEllipticRgn(l, t, r, b)); }
    void CreatePolygonRgn(const POINT* pts, int count, int mode) { Take(::CreatePolygonRgn(pts, count, mode)); }
    // Writes into the region already held, so one must have been created first, if only an empty
    // one. The result tells the kind of region that came out, or ERROR.
    int CombineRgn(HRGN a, HRGN b, int mode) { return ::CombineRgn(*this, a, b, mode); }
    bool PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y) != FALSE; }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CPalette : public CGdiObject {
public:
    void CreatePalette(const LOGPALETTE* lp) { Take(::CreatePalette(lp)); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // A temporary wrapper that does not own the handle.
    static CDC* FromHandle(HDC dc);
    bool Attach(HDC dc);
    HDC Detach();
    bool CreateCompatibleDC(CDC* other);
    bool DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // True for a printer context and for the preview's page drawing.
    virtual bool IsPrinting() const { return m_bPrinting; }

    // Printer contexts: the document and page calls are virtual so that a
    // recording context can stand in for a printer.
    bool CreateDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode);
    virtual int StartDoc(const DOCINFOA* info) { return ::StartDocA(m_hDC, info); }
    // Not virtual, unlike the overload above. A derived class that overrides that one hides this
    // name unless it adds a using declaration.
    int StartDoc(const char* docName);
    virtual int StartPage() { return ::StartPage(m_hDC); }
    virtual int EndPage() { return ::EndPage(m_hDC); }
    virtual int EndDoc() { return ::EndDoc(m_hDC); }
    virtual int AbortDoc() { return ::AbortDoc(m_hDC); }
    virtual int SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }
    virtual int Escape(int escape, int inCount, const char* in, void* out)
    {
        return ::Escape(m_hDC, escape, inCount, in, out);
    }

    // Gives back the object selected before. Keep it and select it again before the new object is
    // deleted.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bmp);
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }
    // A null rgn removes the clipping. GDI selects a copy of the region, so rgn may be destroyed
    // afterwards; its coordinates are device units, whatever the mapping mode.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? HRGN(*rgn) : nullptr); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC gave, or a negative one counted back from now: -1 undoes the latest
    // SaveDC.
    bool RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved) != FALSE; }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
    int SetROP2(int m) { return ::SetROP2(m_hDC, m); }
    int SetMapMode(int m) { return ::SetMapMode(m_hDC, m); }
    // Gives the former origin, so that a caller can put it back.
    CPoint SetViewportOrg(int x, int y) { POINT p{}; ::SetViewportOrgEx(m_hDC, x, y, &p); return p; }
    CPoint SetWindowOrg(int x, int y) { POINT p{}; ::SetWindowOrgEx(m_hDC, x, y, &p); return p; }
    CPoint GetViewportOrg() const { POINT p{}; ::GetViewportOrgEx(m_hDC, &p); return p; }
    void DPtoLP(POINT* pts, int count = 1) const { ::DPtoLP(m_hDC, pts, count); }
    void LPtoDP(POINT* pts, int count = 1) const { ::LPtoDP(m_hDC, pts, count); }
    // A RECT is laid out as two POINTs, left and top, then right and bottom, hence the count of 2.
    // The corners are converted one by one, so in a mapping mode whose y axis points up, top comes
    // out greater than bottom.
    void DPtoLP(RECT* r) const { ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(r), 2); }
    void LPtoDP(RECT* r) const { ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(r), 2); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }
    // Can only narrow the clipping; widening it again takes SelectClipRgn or RestoreDC.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }

    CPoint MoveTo(int x, int y) { POINT p{}; ::MoveToEx(m_hDC, x, y, &p); return p; }
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // The end point itself is not drawn, but it becomes the current position, so joined lines do
    // not draw a corner twice.
    bool LineTo(int x, int y) { return ::LineTo(m_hDC, x, y) != FALSE; }
    bool LineTo(POINT p) { return LineTo(p.x, p.y); }
    bool Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b) != FALSE; }
    bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b) != FALSE; }
    bool Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n) != FALSE; }
    bool Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n) != FALSE; }
    void FillRect(const RECT& r, HBRUSH b) { ::FillRect(m_hDC, &r, b); }
    void FillSolidRect(const RECT& r, COLORREF c);
    // Turns a size into corners: 10, 20, 30, 40 fills from (10, 20) up to the edges x = 40 and y =
    // 60.
    void FillSolidRect(int x, int y, int w, int h, COLORREF c) { FillSolidRect(CRect(x, y, x + w, y + h), c); }
    void FrameRect(const RECT& r, HBRUSH b) { ::FrameRect(m_hDC, &r, b); }
    void InvertRect(const RECT& r) { ::InvertRect(m_hDC, &r); }
    void Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight);
    void DrawEdge(RECT* r, UINT edge, UINT flags) { ::DrawEdge(m_hDC, r, edge, flags); }
    void DrawFocusRect(const RECT& r) { ::DrawFocusRect(m_hDC, &r); }
    bool DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon) != FALSE; }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // A null src suits raster operations that read no source, such as PATCOPY or BLACKNESS.
    bool BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop) != FALSE;
    }
    bool StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop) != FALSE;
    }
    bool PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop) != FALSE; }
    bool TextOut(int x, int y, const char* text, int count) { return ::TextOutA(m_hDC, x, y, text, count) != FALSE; }
    // The length counts bytes, so a double-byte character counts as two.
    bool TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
    // With DT_CALCRECT in format nothing is drawn and r is resized to hold the text.
    int DrawText(const char* text, int count, RECT* r, UINT format) { return ::DrawTextA(m_hDC, text, count, r, format); }
    int DrawText(const CString& s, RECT* r, UINT format) { return DrawText(s, s.GetLength(), r, format); }
    bool ExtTextOut(int x, int y, UINT opts, const RECT* r, const char* text, UINT count, const int* dx)
    {
        return ::ExtTextOutA(m_hDC, x, y, opts, r, text, count, dx) != FALSE;
    }
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
    bool GetTextMetrics(TEXTMETRICA* tm) const { return ::GetTextMetricsA(m_hDC, tm) != FALSE; }
    UINT SetTextAlign(UINT a) { return ::SetTextAlign(m_hDC, a); }
    // Selecting alone does not map the colours; RealizePalette has to follow before drawing.
    HPALETTE SelectPalette(HPALETTE p, bool background) { return ::SelectPalette(m_hDC, p, background); }
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    HDC m_hDC = nullptr;
    bool m_bPrinting = false;

protected:
    bool m_owned = false;   // DeleteDC on destruction
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    // Win32's EndPaint takes the window as well as the PAINTSTRUCT.
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};

namespace fw {
// Clears the per-thread temporary DC wrappers (at idle).
void ClearTempDCs();
} // namespace fw
