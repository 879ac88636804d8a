/*
 * Wraps GDI objects and device contexts so that handles are released with their wrappers, and
 * turns failed creation into a resource error or a false result. Handles that belong to someone
 * else get temporary wrappers, kept per thread in two maps: one for DCs looked up by handle, one
 * for the objects that SelectObject displaces. Pointers to these wrappers last only until
 * ClearTempDCs runs on that thread. The window DC classes pair each acquire in the constructor
 * with its release in the destructor.
 */
#include "framework/Gdi.h"

#include "framework/Globals.h"
#include "framework/Wnd.h"

#include <map>
#include <memory>
#include <unordered_map>

bool CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return false;
    HGDIOBJ h = m_hObject;
    // Cleared before the delete, so the wrapper ends up empty even when GDI refuses.
    m_hObject = nullptr;
    return ::DeleteObject(h) != FALSE;
}

bool CGdiObject::Attach(HGDIOBJ h)
{
    if (!h)
        return false;
    DeleteObject();
    m_hObject = h;
    return true;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

void CGdiObject::Take(HGDIOBJ h)
{
    // Checked before the old object goes, so a failed creation leaves the wrapper as it was.
    if (!h)
        fw::ThrowResourceError();
    DeleteObject();
    m_hObject = h;
}

void CFont::CreatePointFont(int tenthsOfPoint, const char* face, HDC dc)
{
    HDC screen = dc ? dc : GetDC(nullptr);
    LOGFONTA lf{};
    // 720 is 72 points per inch times ten: 120 tenths at 96 dpi gives 96 * 120 / 720 = 16 pixels.
    POINT pt{0, MulDiv(GetDeviceCaps(screen, LOGPIXELSY), tenthsOfPoint, 720)};
    if (!dc)
        ReleaseDC(nullptr, screen);
    // A negative height asks for the character height, without internal leading, which is what a
    // point size means.
    lf.lfHeight = -pt.y;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face)
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    CreateFontIndirect(&lf);
}

void CBitmap::LoadBitmap(UINT id) { Take(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))); }

CSize CBitmap::GetSize() const
{
    BITMAP bm{};
    if (!m_hObject || !::GetObjectA(m_hObject, sizeof bm, &bm))
        return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

namespace {
thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> t_tempDCs;
thread_local std::map<std::pair<HGDIOBJ, int>, std::unique_ptr<CGdiObject>> t_tempGdi;
} // namespace

namespace fw {
void ClearTempDCs()
{
    // Emptied first so that ~CDC finds no handle to delete: these DCs belong to others.
    for (auto& [h, dc] : t_tempDCs)
        dc->m_hDC = nullptr;
    t_tempDCs.clear();
    t_tempGdi.clear();
}
} // namespace fw

CDC::~CDC()
{
    if (m_owned && m_hDC)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    // Repeated calls for one handle return the same wrapper until the next clear.
    auto& slot = t_tempDCs[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = dc;
    }
    return slot.get();
}

bool CDC::Attach(HDC dc)
{
    if (!dc)
        return false;
    m_hDC = dc;
    m_owned = true;
    return true;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

bool CDC::CreateCompatibleDC(CDC* other)
{
    HDC h = ::CreateCompatibleDC(other ? other->m_hDC : nullptr);
    if (!h)
        fw::ThrowResourceError();
    // The old DC goes only after the new one exists, so other may be this very object, and a
    // failure keeps the old DC.
    DeleteDC();
    m_hDC = h;
    m_owned = true;
    return true;
}

bool CDC::CreateDC(const char* driver, const char* device, const char* port, const DEVMODEA* mode)
{
    HDC h = ::CreateDCA(driver, device, port, mode);
    if (!h)
        return false;   // no such printer: the caller reports it
    DeleteDC();
    m_hDC = h;
    m_owned = true;
    return true;
}

int CDC::StartDoc(const char* docName)
{
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = docName;
    return StartDoc(&info);
}

bool CDC::DeleteDC()
{
    if (!m_hDC)
        return false;
    // A DC that is not owned is merely forgotten, which counts as success.
    bool ok = m_owned ? ::DeleteDC(m_hDC) != FALSE : true;
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

// Wrappers for previously selected objects never delete them; they are
// temporaries of the thread, cleared at idle with the DC wrappers.
namespace {
template <class T>
struct Unowned : T {
    // Runs before the base destructor, which therefore sees no handle.
    ~Unowned() override { this->m_hObject = nullptr; }
};

template <class T>
T* Previous(HGDIOBJ old, int kind)
{
    if (!old)
        return nullptr;
    // The kind is part of the key so that a slot always holds the type that the cast below
    // expects.
    auto& slot = t_tempGdi[{old, kind}];
    if (!slot) {
        auto w = std::make_unique<Unowned<T>>();
        w->m_hObject = old;
        slot = std::move(w);
    }
    return static_cast<T*>(slot.get());
}
} // namespace

CPen* CDC::SelectObject(CPen* pen) { return Previous<CPen>(::SelectObject(m_hDC, pen->m_hObject), 1); }
CBrush* CDC::SelectObject(CBrush* brush) { return Previous<CBrush>(::SelectObject(m_hDC, brush->m_hObject), 2); }
CFont* CDC::SelectObject(CFont* font) { return Previous<CFont>(::SelectObject(m_hDC, font->m_hObject), 3); }
CBitmap* CDC::SelectObject(CBitmap* bmp) { return Previous<CBitmap>(::SelectObject(m_hDC, bmp->m_hObject), 4); }

void CDC::FillSolidRect(const RECT& r, COLORREF c)
{
    // Opaque text output with no characters paints just the background colour, so no brush is
    // needed.
    COLORREF old = ::SetBkColor(m_hDC, c);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::Draw3dRect(const RECT& r, COLORREF tl, COLORREF br)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    FillSolidRect(r.left, r.top, w - 1, 1, tl);
    FillSolidRect(r.left, r.top, 1, h - 1, tl);
    // The -1 sizes reach back inside the rectangle: for 0,0,10,5 this is column 9, and the next
    // call is row 4. Both far corners take the br colour.
    FillSolidRect(r.left + w, r.top, -1, h, br);
    FillSolidRect(r.left, r.top + h, w, -1, br);
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    SIZE s{};
    ::GetTextExtentPoint32A(m_hDC, text, count, &s);
    return s;
}

namespace {
// The DC a window gave; none throws.
HDC GivenDC(HDC dc)
{
    // Thrown from a constructor, this skips that class's destructor, so no DC is released that was
    // never obtained.
    if (!dc)
        fw::ThrowResourceError();
    return dc;
}
} // namespace

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd)
{
    m_hDC = GivenDC(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the DC back; clearing the handle keeps ~CDC away from it.
    m_hDC = nullptr;
}

// A null wnd gives the DC of the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    m_hDC = GivenDC(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    // Unlike GetDC, this covers the title bar and borders too, with the origin at the window's
    // corner.
    m_hDC = GivenDC(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
