// The lighting dialog's placement panel: its drawing and the mouse.
#include <algorithm>
#include <memory>

#include "filters/dialogs/LayerThumbnail.h"
#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "framework/App.h"
#include "filters/dialogs/ColourChoiceHook.h"

using QV::LightSourceParam;
namespace Panel = QV::LightingPanel;

namespace {

// Keeps the high byte of each 16-bit channel: 0xFFFF becomes 255 and 0x8000 becomes 128.
COLORREF rgbOf(const QV::ColorWRGB& c) { return RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

// Icons in resource order 321..332.
enum Icon { Spot22, Spot26, Parallel22, Parallel26, Point22, Point26, Point26Mask, Point22Mask, Spot26Mask,
            // The masks run in another order than the images, point first and the 26 pixel size
            // before the 22, so a mask's index cannot be computed from its image's. drawIcon()
            // names both.
            Spot22Mask, Parallel26Mask, Parallel22Mask };

} // namespace

// Builds the bitmaps that the drawing methods share. It needs the window and a final side, and it
// overwrites the handles without freeing them, so ReleaseDrawing() must come before any second
// call.
void FilterLightingDlg::makeThumbnail()
{
    // The thumbnail gets half the panel, which leaves room to place lights outside the layer. With
    // a side of 200 the box is 100, and a thumbnail of 100 by 60 sits at 50, 70.
    const int box = std::max(side / 2, 1);
    std::unique_ptr<QV::FBitmap> small = layerThumbnail(toolEngine, box, box);
    // Without a layer the panel shows a blank thumbnail of the whole box.
    const bool blank = !small;
    thumbWidth = blank ? box : small->width;
    thumbHeight = blank ? box : small->height;
    thumbLeft = (side - thumbWidth) / 2;
    thumbTop = (side - thumbHeight) / 2;
    // Compatible bitmaps are made from the window's DC because a fresh memory DC would give
    // monochrome ones.
    HDC screen = ::GetDC(m_hWnd);
    thumbBitmap_ = ::CreateCompatibleBitmap(screen, thumbWidth, thumbHeight);
    panelBitmap_ = ::CreateCompatibleBitmap(screen, side, side);
    work22_ = ::CreateCompatibleBitmap(screen, 22, 22);
    work26_ = ::CreateCompatibleBitmap(screen, 26, 26);
    ::ReleaseDC(m_hWnd, screen);
    // The twelve resource ids must be consecutive and in the order of Icon, whose values index
    // this array.
    for (int i = 0; i < 12; ++i)
        icons_[i] = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_LIGHT_SPOT22 + i));
    if (!thumbBitmap_)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, thumbBitmap_);
    const RECT all{0, 0, thumbWidth, thumbHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!blank)
        drawThumbnail(dc, small.get(), thumbWidth, thumbHeight);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

// Frees the bitmaps and sets each handle to null, so a repeated call does nothing and DrawPanel()
// and OnPaint() skip the panel from then on.
void FilterLightingDlg::ReleaseDrawing()
{
    for (HBITMAP* b : {&thumbBitmap_, &panelBitmap_, &work22_, &work26_})
        if (*b) {
            ::DeleteObject(*b);
            *b = nullptr;
        }
    for (HBITMAP& b : icons_)
        if (b) {
            ::DeleteObject(b);
            b = nullptr;
        }
}

// Draws a light's icon, tinted with its colour, centred on its position. The hot light uses the 26
// pixel set, others the 22 pixel one; an unknown kind or a missing bitmap draws nothing.
void FilterLightingDlg::drawIcon(HDC dc, const LightSourceParam& l, bool isHot)
{
    const int size = isHot ? 26 : 22;
    int image = 0, mask = 0, index = 0;
    switch (l.kind) {
    case LightSourceParam::Spotlight:
        image = isHot ? Spot26 : Spot22;
        mask = isHot ? Spot26Mask : Spot22Mask;
        // Spot and parallel icons are strips with one picture per direction. A point light has no
        // direction and keeps index 0.
        index = Panel::stripImage(l.azimuth);
        break;
    case LightSourceParam::Parallel:
        image = isHot ? Parallel26 : Parallel22;
        mask = isHot ? Parallel26Mask : Parallel22Mask;
        index = Panel::stripImage(l.azimuth);
        break;
    case LightSourceParam::Point:
        image = isHot ? Point26 : Point22;
        mask = isHot ? Point26Mask : Point22Mask;
        break;
    default:
        return;
    }
    HBITMAP work = isHot ? work26_ : work22_;
    if (!icons_[image] || !icons_[mask] || !work)
        return;
    const Panel::PanelPoint p = Panel::toPanel(l.x, l.y, side, panelScale().reference);
    // Picture 3 of the 22 pixel strip starts at 66, and the icon's corner lies 11 pixels up and
    // left of the light.
    const int x = p.x - size / 2, y = p.y - size / 2, sx = index * size;
    // The mask is white inside the icon's shape. It first blacks out that shape on the panel, then
    // trims the tinted picture to it, so that the final OR joins the two without mixing colours.
    HDC w = ::CreateCompatibleDC(dc), src = ::CreateCompatibleDC(dc);
    const HGDIOBJ oldW = ::SelectObject(w, work);
    const HGDIOBJ oldS = ::SelectObject(src, icons_[image]);
    const RECT all{0, 0, size, size};
    // ANDing the picture onto a solid fill keeps the light's colour where the picture is white and
    // gives black where it is black. For a dark light the next operation turns those black parts
    // white and leaves the coloured ones, so the outline stays visible.
    HBRUSH fill = ::CreateSolidBrush(rgbOf(l.colour));
    ::FillRect(w, &all, fill);
    ::DeleteObject(fill);
    ::BitBlt(w, 0, 0, size, size, src, sx, 0, SRCAND);
    // A dark light shows its outline inverted.
    if (Panel::isDark(l.colour))
        ::BitBlt(w, 0, 0, size, size, src, sx, 0, 0x00990066 /* DSTINVERT of the source: ~S ^ D */);
    ::SelectObject(src, icons_[mask]);
    ::BitBlt(dc, x, y, size, size, src, sx, 0, 0x00220326 /* D & ~S */);
    ::BitBlt(w, 0, 0, size, size, src, sx, 0, SRCAND);
    ::BitBlt(dc, x, y, size, size, w, 0, 0, SRCPAINT);
    ::SelectObject(src, oldS);
    ::SelectObject(w, oldW);
    ::DeleteDC(src);
    ::DeleteDC(w);
}

void FilterLightingDlg::drawMarker(HDC dc, const LightSourceParam& l, bool isHot)
{
    // Only these two kinds aim at a target, so a point light gets no marker.
    if (l.kind != LightSourceParam::Spotlight && l.kind != LightSourceParam::Parallel)
        return;
    const Panel::PanelPoint t = Panel::toPanel(l.targetX, l.targetY, side, panelScale().reference);
    const auto corners = Panel::targetMarker(t.x, t.y, isHot ? 8 : 6);
    POINT pts[12];
    for (int i = 0; i < 12; ++i)
        pts[i] = {corners[size_t(i)].x, corners[size_t(i)].y};
    HBRUSH brush = ::CreateSolidBrush(rgbOf(l.colour));
    // The edge contrasts with the fill: white around a dark colour, black otherwise.
    HPEN pen = ::CreatePen(PS_SOLID, 1, Panel::isDark(l.colour) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The previous objects go back before the deletes, since GDI objects must not be deleted while
    // selected into a DC.
    const HGDIOBJ ob = ::SelectObject(dc, brush), op = ::SelectObject(dc, pen);
    ::Polygon(dc, pts, 12);
    ::SelectObject(dc, ob);
    ::SelectObject(dc, op);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void FilterLightingDlg::drawAiming(HDC dc, const LightSourceParam& l)
{
    if (l.kind != LightSourceParam::Spotlight && l.kind != LightSourceParam::Parallel)
        return;
    const int R = panelScale().reference;
    // The line is set pixel by pixel, and pixels off the panel are dropped, because a light or its
    // target may lie outside it.
    for (const Panel::DashPixel& d :
         Panel::aimingLine(Panel::toPanel(l.x, l.y, side, R), Panel::toPanel(l.targetX, l.targetY, side, R)))
        if (d.at.x >= 0 && d.at.y >= 0 && d.at.x < side && d.at.y < side)
            ::SetPixel(dc, d.at.x, d.at.y, d.black ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

void FilterLightingDlg::drawOutline(HDC dc, const LightSourceParam& l)
{
    const QV::LightPanelScale s = panelScale();
    // Windows draws dotted pens only at a width of 1. The transparent background mode keeps the
    // gaps between dots from being filled with the background colour.
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    const HGDIOBJ op = ::SelectObject(dc, pen);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    for (const Panel::Segment& g : Panel::litOutline(l, side, s.reference, s.diagonal)) {
        ::MoveToEx(dc, g.from.x, g.from.y, nullptr);
        ::LineTo(dc, g.to.x, g.to.y);
    }
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, op);
    ::DeleteObject(pen);
}

// Paints the panel from its own origin at 0, 0, in layers: thumbnail, ordinary lights, the
// selected light with its outline and aiming line, and the hot light last so that nothing covers
// it.
void FilterLightingDlg::paintPanel(HDC dc)
{
    const RECT all{0, 0, side, side};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (thumbBitmap_) {
        HDC mem = ::CreateCompatibleDC(dc);
        const HGDIOBJ old = ::SelectObject(mem, thumbBitmap_);
        ::BitBlt(dc, thumbLeft, thumbTop, thumbWidth, thumbHeight, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    const auto& lights = current().lights;
    const int count = int(lights.size());
    // Both indexes are checked against the list, and 0 stands for none because the placeholder is
    // never drawn.
    const int hotLight = hot.record >= 1 && hot.record < count ? hot.record : 0;
    const int sel = selected >= 1 && selected < count ? selected : 0;
    for (int i = 1; i < count; ++i) {
        if (i == hotLight)
            continue;
        drawIcon(dc, lights[size_t(i)], false);
        drawMarker(dc, lights[size_t(i)], false);
    }
    // The selected light is drawn again on top of its neighbours. If it is hot as well, the larger
    // icon below then covers this one.
    if (sel) {
        const LightSourceParam& l = lights[size_t(sel)];
        drawOutline(dc, l);
        drawMarker(dc, l, false);
        drawAiming(dc, l);
        drawIcon(dc, l, false);
    }
    if (hotLight) {
        drawIcon(dc, lights[size_t(hotLight)], true);
        drawMarker(dc, lights[size_t(hotLight)], true);
    }
}

// Composes the panel off-screen and shows it in one blit.
void FilterLightingDlg::blitPanel(HDC dc)
{
    // Everything is drawn at panel coordinates in the bitmap; the panel's place in the window
    // enters only with the blit.
    HDC mem = ::CreateCompatibleDC(dc);
    const HGDIOBJ old = ::SelectObject(mem, panelBitmap_);
    paintPanel(mem);
    ::BitBlt(dc, panelLeft, panelTop, side, side, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void FilterLightingDlg::DrawPanel()
{
    // Callers may come here without a window or after ReleaseDrawing(); then there is nothing to
    // draw on.
    if (!m_hWnd || !panelBitmap_)
        return;
    HDC dc = ::GetDC(m_hWnd);
    blitPanel(dc);
    paintSwatches(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void FilterLightingDlg::paintSwatches(HDC dc)
{
    const LightSourceParam* l = selectedLight();
    // The placeholder does not count as a light, so its colour is not shown.
    const bool any = l && selected >= 1;
    for (int id : {IDC_LIGHT_COLOUR, IDC_LIGHT_AMBIENT_COLOUR}) {
        HWND w = ::GetDlgItem(m_hWnd, id);
        if (!w)
            continue;
        RECT r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // Leaves the control's border visible: a swatch 40 pixels wide is filled over 35.
        r.left += 2;
        r.top += 2;
        r.right -= 3;
        r.bottom -= 3;
        // A null brush stands for no light and paints the button face. That system brush belongs
        // to Windows, so only brushes created here are deleted.
        HBRUSH b = id == IDC_LIGHT_AMBIENT_COLOUR ? ::CreateSolidBrush(rgbOf(current().ambient.colour))
                   : any                          ? ::CreateSolidBrush(rgbOf(l->colour))
                                                  : nullptr;
        ::FillRect(dc, &r, b ? b : ::GetSysColorBrush(COLOR_BTNFACE));
        if (b)
            ::DeleteObject(b);
    }
}

void FilterLightingDlg::redrawSwatches()
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    paintSwatches(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void FilterLightingDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const RECT inner{panelLeft, panelTop, panelLeft + side, panelTop + side};
    RECT meet;
    // The panel is copied only if the invalid area touches it; the swatches are painted each time.
    if (panelBitmap_ && ::IntersectRect(&meet, &ps.rcPaint, &inner))
        blitPanel(dc);
    paintSwatches(dc);
    ::EndPaint(m_hWnd, &ps);
}

bool FilterLightingDlg::inPanel(POINT p) const
{
    // Left and top edges belong to the panel, right and bottom ones do not, and a side of 0
    // contains no point.
    return side > 0 && p.x >= panelLeft && p.x < panelLeft + side && p.y >= panelTop && p.y < panelTop + side;
}

Panel::PanelPoint FilterLightingDlg::thousandthsAt(POINT p) const
{
    // Uses the same side and reference as the drawing code, so a click and an icon at the same
    // spot agree.
    return Panel::toThousandths(p.x - panelLeft, p.y - panelTop, side, panelScale().reference);
}

// With no press this tracks which light or target is under the pointer; during a panel press it
// drags that part. A swatch press ignores movement.
void FilterLightingDlg::OnMouseMove(UINT flags, CPoint cp)
{
    const POINT p{cp.x, cp.y};
    if (press == PressNone) {
        // Outside the panel the last hot part is kept rather than cleared.
        if (!inPanel(p))
            return;
        const Panel::PanelPoint t = thousandthsAt(p);
        const Panel::Hot now = Panel::hotRecord(current(), selected, t.x, t.y, panelScale().reference);
        // Redraws only when the hot part changes, not on each mouse message.
        if (now == hot)
            return;
        hot = now;
        DrawPanel();
        return;
    }
    if (press != PressPanel)
        return;
    // A shift of 3 pixels still counts as a click, 4 on either axis starts a drag. The flag then
    // stays set until the button is released, even if the pointer returns.
    if (std::abs(p.x - pressPoint.x) > 3 || std::abs(p.y - pressPoint.y) > 3)
        moved = true;
    if (!moved || hot.record < 1)
        return;
    const Panel::PanelPoint t = thousandthsAt(p);
    Panel::dragTo(current(), hot, t.x, t.y, (flags & MK_SHIFT) != 0, panelScale());
    // Press is still PressPanel here, so the sliders follow the drag while the preview waits for
    // the button to go up.
    RefreshControls();
    DrawPanel();
}

void FilterLightingDlg::OnLButtonDown(UINT, CPoint cp)
{
    const POINT p{cp.x, cp.y};
    if (menuShown)
        return;
    if (inPanel(p)) {
        pressPoint = p;
        moved = false;
        // Set before the refresh below, which would otherwise preview on a mere selection.
        press = PressPanel;
        // The choice rests on the hot part found by the last mouse move, not on a new hit test. A
        // press on an empty spot keeps the selection, and OnLButtonUp() decides what it means.
        if (hot.record >= 1 && hot.record < int(current().lights.size())) {
            selected = hot.record;
            RefreshControls();
            UpdateEnables();
            DrawPanel();
        }
        ::SetCapture(m_hWnd);
        return;
    }
    for (auto [id, state] : {std::pair{IDC_LIGHT_COLOUR, PressLightSwatch}, {IDC_LIGHT_AMBIENT_COLOUR, PressAmbientSwatch}}) {
        HWND w = ::GetDlgItem(m_hWnd, id);
        // A disabled swatch does not react, as the light's colour is when there are no lights.
        if (!w || !::IsWindowEnabled(w))
            continue;
        RECT r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        r.right -= 5;
        r.bottom -= 5;
        if (::PtInRect(&r, p)) {
            // Only notes the swatch; the colour dialog opens in OnLButtonUp().
            press = state;
            ::SetCapture(m_hWnd);
            return;
        }
    }
}

void FilterLightingDlg::chooseColour(QV::ColorWRGB& colour)
{
    QV::Color16 c{colour.red, colour.green, colour.blue, 0xFFFF};
    // A cancelled choice leaves the colour as it was.
    if (!FilterColourChoice::choose(nullptr, c))
        return;
    colour.red = c.r;
    colour.green = c.g;
    colour.blue = c.b;
}

// Ends whatever OnLButtonDown() began: a click or drag on a light refreshes the controls, a click
// on an empty spot adds a light, and a swatch press opens the colour dialog.
void FilterLightingDlg::OnLButtonUp(UINT flags, CPoint cp)
{
    const POINT p{cp.x, cp.y};
    const int was = press;
    // Cleared first, because the previews below do nothing while a press is set.
    press = PressNone;
    if (was == PressPanel) {
        if (hot.record >= 1) {
            RefreshControls();
        } else if (!moved) {
            // A new light goes where the button went down, not where it came up. After a drag from
            // an empty spot none is added, and a refused addition beeps.
            const Panel::PanelPoint t = thousandthsAt(pressPoint);
            if (Panel::addLightAt(current(), selected, t.x, t.y, (flags & MK_SHIFT) != 0, panelScale())) {
                RefreshControls();
                UpdateEnables();
            } else {
                ::MessageBeep(MB_OK);
            }
        }
        UpdatePreview();
        DrawPanel();
    } else if (was == PressLightSwatch || was == PressAmbientSwatch) {
        LightSourceParam* l = was == PressAmbientSwatch ? &current().ambient : selectedLight();
        // The ambient light can be recoloured at any time, the other swatch only with a real light
        // selected.
        if (l && (was == PressAmbientSwatch || selected >= 1)) {
            chooseColour(l->colour);
            UpdatePreview();
            DrawPanel();
        }
    }
    (void)p;
    moved = false;
    menuShown = false;
    ::ReleaseCapture();
}

int FilterLightingDlg::TrackMenu(HMENU menu, POINT screen)
{
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message,
    // which is why OnRButtonUp() calls OnDeleteItem() itself.
    return int(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd,
                                nullptr));
}

void FilterLightingDlg::OnRButtonUp(UINT, CPoint cp)
{
    if (hot.record < 1 || hot.record >= int(current().lights.size()))
        return;
    HMENU bar = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_LIGHTING_MENU));
    if (!bar)
        return;
    POINT screen{cp.x, cp.y};
    ::ClientToScreen(m_hWnd, &screen);
    screen.x += 2;
    screen.y += 2;
    // The menu runs its own message loop, and OnLButtonDown() ignores clicks while this is set.
    menuShown = true;
    // Popup menus must come from a submenu, not the loaded bar; destroying the bar destroys the
    // submenu too.
    const int chosen = TrackMenu(::GetSubMenu(bar, 0), screen);
    ::DestroyMenu(bar);
    if (chosen == IDM_LIGHT_DELETE)
        OnDeleteItem();
    menuShown = false;
}

void FilterLightingDlg::OnDeleteItem()
{
    if (hot.record >= 1) {
        // Read before the removal, which receives the hot part and may alter it.
        const bool target = hot.target;
        Panel::removeHot(current(), hot, selected, panelScale());
        // Once a light is gone its index may belong to another one, so the hot part is cleared;
        // after deleting at a target it is kept.
        if (!target)
            hot = {};
        RefreshControls();
        UpdateEnables();
    }
    DrawPanel();
    menuShown = false;
}
