// The editor's colour handles: hovering, clicking and dragging the corner
// and edge swatches and the multi-colour strip, and the colour buttons.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "engine/tiles/Color16.h"
#include "generators/common/win/ColourPick.h"
#include "generators/gradation/win/ToolGradationDlg.h"

using QV::GradationSetting;
using QV::GradationStops;

namespace {

// Stops hold 16 bits a channel and GDI takes 8, so the high byte is kept: 0x80FF becomes 0x80.
COLORREF colourOf(const QV::GradationStop& s) { return RGB(s.red >> 8, s.green >> 8, s.blue >> 8); }

// FillRect leaves out the right and bottom edges, so x + w and y + h cover exactly w by h pixels.
void fill(HDC dc, int x, int y, int w, int h, COLORREF c)
{
    HBRUSH b = ::CreateSolidBrush(c);
    RECT r{x, y, x + w, y + h};
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
}

} // namespace

// The 62-pixel square behind the 60-pixel one leaves a one-pixel border, black around light
// colours and white around dark ones. At x or y 0 the border's outer edge falls off the bitmap.
void ToolGradationDlg::drawSwatch(HDC dc, int x, int y, const QV::GradationStop& s) const
{
    fill(dc, x - 1, y - 1, 62, 62, GradationStops::isLight(s) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    fill(dc, x, y, 60, 60, colourOf(s));
}

// Draws in the coordinates of composeInto's bitmap, hence the geometry origin of 0, 0. An index
// outside the list draws nothing, so drawStrip may pass hovered_ unchecked.
void ToolGradationDlg::drawMarker(HDC dc, int index, bool hovered) const
{
    if (index < 0 || size_t(index) >= working_.size())
        return;
    const QV::GradationPreviewGeometry g{0, 0, S_};
    const QV::GradationStop& s = working_[size_t(index)];
    const QV::StopMarker m = GradationStops::marker(g, index, int(working_.size()), s.position, hovered);
    POINT pts[3] = {{m.apexX, m.apexY}, {m.leftX, m.baseY}, {m.rightX, m.baseY}};
    HPEN pen = ::CreatePen(PS_SOLID, 1, GradationStops::isLight(s) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    HBRUSH brush = ::CreateSolidBrush(colourOf(s));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // The old pen and brush go back into the DC before the new ones are deleted, since GDI objects
    // must not be deleted while selected.
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Polygon(dc, pts, 3);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// Paints the multi-colour strip across the middle of the picture. Markers appear only while
// something is hovered; the hovered one comes last, so it lies over the strip and its neighbours.
void ToolGradationDlg::drawStrip(HDC dc) const
{
    // The strip keeps 16 pixels free on both sides, so a picture of 32 or less has no room for it.
    if (S_ <= 32)
        return;
    const int y0 = S_ / 2 - 30;
    if (hovered_ != -1)
        for (int i = 0; i < int(working_.size()); ++i)
            drawMarker(dc, i, false);
    fill(dc, 15, y0 - 1, S_ - 30, 62, RGB(0, 0, 0));
    // A temporary gradation as wide as the strip supplies the colours, one pixel column at a time.
    // With S_ 236 it is 204 wide and fills columns 16 to 219.
    QV::ToolGradation strip;
    strip.type = QV::ToolGradation::LinearStops;
    strip.stops = working_;
    strip.width = S_ - 32;
    strip.height = 60;
    strip.param1 = 0;
    for (int i = 0; i < S_ - 32; ++i) {
        const QV::GradationRgb c = strip.colorAt(i, 0);
        fill(dc, 16 + i, y0, 1, 60, RGB(c.red >> 8, c.green >> 8, c.blue >> 8));
    }
    drawMarker(dc, hovered_, true);
}

void ToolGradationDlg::enableColorButtons()
{
    for (int id = IdFirstColourButton; id <= IdLastColourButton; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), GradationStops::buttonEnabled(current().kind, id));
}

// applyButton returns false when there is nothing to redraw. syncStops has to come before
// renderPreview, which compares current() with the last rendered setting and would otherwise see
// no change.
void ToolGradationDlg::OnColourButton(UINT id)
{
    if (page1_ || !GradationStops::applyButton(current().kind, int(id), working_))
        return;
    syncStops();
    renderPreview();
    drawPreview();
}

// The flag is cleared even without a window, so a later hoverTest can start the timer again.
void ToolGradationDlg::stopHoverTimer()
{
    if (hoverTimer_ && m_hWnd)
        KillTimer(kHoverTimer);
    hoverTimer_ = false;
}

// Works out what is under the pointer and keeps the timer running only while it is over a swatch
// or the strip. On the strip, over can be true although no stop is hit, so it is tracked apart
// from hovered.
void ToolGradationDlg::hoverTest(int x, int y, bool shift)
{
    const QV::GradationPreviewGeometry g = geometry();
    const int kind = current().kind;
    int hovered = -1;
    bool over = false;
    if (kind == GradationSetting::MultiColour) {
        if (GradationStops::onStrip(g, x, y)) {
            over = true;
            hovered = GradationStops::stopAt(g, working_, x, shift);
        }
    } else {
        hovered = GradationStops::swatchAt(g, kind, x, y);
        over = hovered >= 0;
        // hide turns the index into a value that OnTimer can turn back with reveal when Shift is
        // let go.
        if (over && shift)
            hovered = GradationStops::hide(hovered);
    }
    hovered_ = hovered;
    shiftDown_ = shift;
    if (over && !hoverTimer_) {
        // SetTimer returns 0 on failure; the flag then stays false and the next mouse move tries
        // again.
        hoverTimer_ = SetTimer(kHoverTimer, 25) != 0;
    } else if (!over) {
        stopHoverTimer();
    }
    drawPreview();
}

// Pressing or releasing Shift sends no mouse move, so the key is polled here while the pointer
// rests. Nothing is redrawn unless its state has changed.
void ToolGradationDlg::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer)
        return;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (shift == shiftDown_)
        return;
    shiftDown_ = shift;
    hovered_ = shift ? GradationStops::hide(hovered_) : GradationStops::reveal(hovered_);
    drawPreview();
}

void ToolGradationDlg::OnLButtonDown(UINT, CPoint pt)
{
    // menuShown_ is still set when a menu closed without a command. The next press then only
    // clears it and starts no click or drag.
    if (menuShown_ || page1_) {
        menuShown_ = false;
        return;
    }
    press_ = {pt.x, pt.y};
    // mouseState_ is 0 with no press, 1 after a press and 2 once the press has become a drag. The
    // capture brings in moves and the release from outside the window too.
    mouseState_ = 1;
    ::SetCapture(m_hWnd);
}

void ToolGradationDlg::OnMouseMove(UINT flags, CPoint pt)
{
    if (page1_)
        return;
    const bool shift = (flags & MK_SHIFT) != 0;
    // Moving 2 pixels still counts as a click, 3 pixels in either direction start a drag. With
    // Shift down no drag starts.
    if (mouseState_ == 1 && !shift && (std::abs(pt.x - press_.x) > 2 || std::abs(pt.y - press_.y) > 2))
        mouseState_ = 2;
    if (mouseState_ == 2) {
        const int count = int(working_.size());
        // The end stops cannot be dragged: of four stops only indexes 1 and 2 pass. The drag
        // changes working_ and the strip; the preview itself is rendered at the release.
        if (current().kind == GradationSetting::MultiColour && hovered_ >= 1 && hovered_ <= count - 2) {
            hovered_ = GradationStops::dragInner(working_, hovered_, GradationStops::positionAt(geometry(), pt.x, true));
            drawPreview();
        }
        return;
    }
    hoverTest(pt.x, pt.y, shift);
}

// Ends a press in one of three ways: a click on the grid loads a cell, a click on a colour handle
// edits it, and a finished drag renders the moved stop.
void ToolGradationDlg::OnLButtonUp(UINT flags, CPoint pt)
{
    if (page1_)
        return;
    if (mouseState_ == 1 && hovered_ == -1 && presetCellAt(pt.x, pt.y, false)) {
        mouseState_ = 0;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // A click where no cell exists selects and loads nothing.
        const int before = selected_;
        // presetCellAt returns true for empty places in the grid too. Setting selected_ to -1
        // first shows whether a cell was really hit; if not, the earlier selection comes back.
        selected_ = -1;
        presetCellAt(pt.x, pt.y, true);
        const int k = selected_;
        if (k < 0)
            selected_ = before;
        showPresetGrid();
        if (k >= 0)
            loadCell(k);
        return;
    }
    // editColor goes by the Shift state at the release, not the one seen at the last move or timer
    // tick.
    if (mouseState_ == 1)
        shiftDown_ = (flags & MK_SHIFT) != 0;
    if (hovered_ != -1) {
        const int count = int(working_.size());
        if (mouseState_ == 1) {
            // The press is finished and the capture given up before editColor asks for a colour,
            // so the picker does not run with the mouse still captured.
            mouseState_ = 0;
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
            editColor(pt.x);
            return;
        }
        if (mouseState_ == 2 && current().kind == GradationSetting::MultiColour && hovered_ >= 1 &&
            hovered_ <= count - 2) {
            syncStops();
            renderPreview();
            drawPreview();
        }
    }
    mouseState_ = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Asks for a colour and gives it to the hovered stop, or to a new stop when the click on the strip
// hit none. x matters only for the multi-colour kind.
void ToolGradationDlg::editColor(int x)
{
    const GradationSetting& s = current();
    QV::GradationRgb start{};
    if (hovered_ >= 0 && size_t(hovered_) < working_.size()) {
        const QV::GradationStop& h = working_[size_t(hovered_)];
        start = {h.red, h.green, h.blue};
    }
    bool adding = false;
    int position = 0;
    if (s.kind == GradationSetting::MultiColour) {
        const bool shift = shiftDown_;
        // The stop is looked up again at the release point, because the pointer may have moved a
        // little since the last hover test.
        hovered_ = GradationStops::stopAt(geometry(), working_, x, shift);
        if (hovered_ == GradationStops::kNoStop) {
            adding = true;
            position = GradationStops::positionAt(geometry(), x, shift);
            start = GradationStops::newStopColour(geometry(), preview, x);
        } else if (hovered_ >= 0) {
            const QV::GradationStop& h = working_[size_t(hovered_)];
            start = {h.red, h.green, h.blue};
        }
    } else if (hovered_ < 0) {
        // A swatch hidden by Shift has no stop to receive a colour.
        return;
    }
    QV::Color16 colour(start.red, start.green, start.blue, 0xFFFF);
    const bool answered = generators::pickColour(this, colour);
    // Cancelling leaves an existing stop alone. A new stop is still added, with the start colour
    // worked out for its place.
    if (!answered && !adding)
        return;
    if (!answered)
        colour = QV::Color16(start.red, start.green, start.blue, 0xFFFF);
    // The black given here is replaced at once by setColour, which needs the index addStop
    // returns.
    if (adding)
        hovered_ = GradationStops::addStop(working_, position, {0, 0, 0});
    GradationStops::setColour(working_, hovered_, {colour.red(), colour.green(), colour.blue()});
    syncStops();
    renderPreview();
    drawPreview();
}

// Over the grid the cell menu opens, elsewhere the stop menu. The cell menu acts on selected_, as
// the right click does not select the cell under the pointer.
void ToolGradationDlg::OnRButtonUp(UINT, CPoint pt)
{
    if (page1_)
        return;
    if (presetCellAt(pt.x, pt.y, false)) {
        // The popup belongs to the loaded menu bar, so destroying the bar frees both.
        HMENU cellBar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kCellMenu));
        HMENU cellPopup = cellBar ? ::GetSubMenu(cellBar, 0) : nullptr;
        if (cellPopup) {
            const bool filled =
                size_t(selected_) < presetCells().size() && presetCells()[size_t(selected_)].registered;
            ::EnableMenuItem(cellPopup, IdDeleteCell, MF_BYCOMMAND | (filled ? MF_ENABLED : MF_GRAYED));
            POINT at{pt.x, pt.y};
            ::ClientToScreen(m_hWnd, &at);
            menuShown_ = true;
            ::TrackPopupMenu(cellPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
        }
        if (cellBar)
            ::DestroyMenu(cellBar);
        return;
    }
    HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kStopMenu));
    HMENU popup = bar ? ::GetSubMenu(bar, 0) : nullptr;
    if (!popup) {
        if (bar)
            ::DestroyMenu(bar);
        return;
    }
    // OnDeleteColour asks the same question again, since the hover timer can change hovered_ while
    // the menu is open.
    const bool can = GradationStops::canDelete(current().kind, int(working_.size()), hovered_);
    ::EnableMenuItem(popup, IdDeleteColour, MF_BYCOMMAND | (can ? MF_ENABLED : MF_GRAYED));
    POINT at{pt.x + 2, pt.y + 2};
    ::ClientToScreen(m_hWnd, &at);
    menuShown_ = true;
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(bar);
}

void ToolGradationDlg::OnDeleteColour()
{
    menuShown_ = false;
    if (page1_ || !GradationStops::canDelete(current().kind, int(working_.size()), hovered_))
        return;
    GradationStops::remove(working_, hovered_);
    // After the removal the old index would point at another stop or past the end.
    hovered_ = -1;
    syncStops();
    renderPreview();
    drawPreview();
}
