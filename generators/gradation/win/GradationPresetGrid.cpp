// The gradation editor's preset cells: thumbnails in a DIB section, the
// grid window with its scroll bar, the cell menu and the preset files.
#include "generators/gradation/win/ToolGradationDlg.h"

#include <cstring>

#include "framework/Globals.h"
#include "generators/gradation/GradationPresets.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PresetFileRun.h"

using QV::GradationPresets;
using QV::GradationSetting;

namespace {

constexpr const char* kGradationExtension = ".FGR";
// The grid window shows two rows and two pixels of a third.
constexpr int kGridWindowWidth = ToolGradationDlg::kGridWidth;
constexpr int kGridWindowHeight = 66;
constexpr int kScrollBarWidth = 16;

} // namespace

// The list is a function-local static, so each dialog instance works on the same cells and they
// outlive the dialog. It starts empty and drawPresetCells fills it with the defaults. Replacing
// the list invalidates the pointer menuCell hands out.
std::vector<QV::GradationSetting>& ToolGradationDlg::presetCells()
{
    static std::vector<GradationSetting> cells;
    return cells;
}

void ToolGradationDlg::resetPresetCells()
{
    presetCells() = GradationPresets::defaults();
}

// Sizes the grid, puts the scroll bar against its right edge and creates the bitmap that holds the
// cells. gridBitmap_ is overwritten without being deleted, so freePresetGrid has to run before a
// second call.
void ToolGradationDlg::placePresetGrid()
{
    HWND grid = ::GetDlgItem(m_hWnd, IdPresetGrid);
    HWND bar = ::GetDlgItem(m_hWnd, IdPresetScroll);
    // MoveWindow takes client coordinates of the dialog, so the screen rectangle is mapped first.
    RECT r{};
    ::GetWindowRect(grid, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(grid, r.left, r.top, kGridWindowWidth, kGridWindowHeight, FALSE);
    ::MoveWindow(bar, r.left + kGridWindowWidth, r.top, kScrollBarWidth, kGridWindowHeight, FALSE);
    ::SetScrollRange(bar, SB_CTL, 0, kScrollRows, FALSE);
    ::SetScrollPos(bar, SB_CTL, 0, FALSE);
    selected_ = 0;
    scroll_ = 0;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kGridWidth;
    // The negative height puts row 0 at gridBits_, which is what the cell offsets in
    // drawPresetCells count from.
    bi.bmiHeader.biHeight = -kGridHeight;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    gridBitmap_ = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without a bitmap both members stay null, and the drawing methods return early instead of
    // writing through a null pointer.
    gridBits_ = gridBitmap_ ? static_cast<uint8_t*>(bits) : nullptr;
    drawPresetCells(true);
}

// The pixel memory belongs to the DIB section and goes with it, so gridBits_ must be cleared
// together with the handle. A second call does nothing.
void ToolGradationDlg::freePresetGrid()
{
    if (gridBitmap_)
        ::DeleteObject(gridBitmap_);
    gridBitmap_ = nullptr;
    gridBits_ = nullptr;
}

// Renders into the bitmap only; showPresetGrid or drawPreview must follow to bring the result to
// the screen. With all false, just the cell at selected_ is redrawn.
void ToolGradationDlg::drawPresetCells(bool all)
{
    // Built at the first opening of a run; never empty after that.
    if (presetCells().empty())
        resetPresetCells();
    // This test comes after the filling above, so the cells exist even when the bitmap could not
    // be created.
    if (!gridBits_)
        return;
    std::vector<GradationSetting>& cells = presetCells();
    const int shown = GradationPresets::kCellCount;
    for (int k = all ? 0 : selected_; k < (all ? shown : selected_ + 1); ++k) {
        // Four cells make a row, at three bytes a pixel. Cell 6 is in row 1, column 2: one
        // thumbnail height of strides down and two thumbnail widths to the right.
        uint8_t* at = gridBits_ + size_t(k / 4) * GradationPresets::kThumbSide * kGridStride +
                      size_t(k % 4) * GradationPresets::kThumbSide * 3;
        if (size_t(k) < cells.size()) {
            GradationPresets::thumbnail(cells[size_t(k)], at, kGridStride);
        } else {
            // Positions past the end of the list are painted white, so a shorter list leaves no
            // old thumbnails behind.
            for (int y = 0; y < GradationPresets::kThumbSide; ++y)
                std::memset(at + size_t(y) * kGridStride, 0xFF, GradationPresets::kThumbSide * 3);
        }
    }
    ::GdiFlush();
}

// Copies the bitmap from row scroll_ downwards and frames the selected cell on top. The dialog
// paints the cells itself over the grid control's area, so each repaint of the dialog has to call
// this.
void ToolGradationDlg::paintPresetGrid(HDC dc)
{
    if (page1_ || !gridBitmap_)
        return;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, IdPresetGrid), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The clip keeps the partly visible row and the outline inside the grid's border. RestoreDC
    // removes it again, so the caller's later drawing is not cut off.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 3, r.bottom - 3);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, gridBitmap_);
    const int side = GradationPresets::kThumbSide;
    ::BitBlt(dc, r.left + 1, r.top + 1, kGridWidth, kGridHeight - scroll_ * side, mem, 0, scroll_ * side, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // With selected_ 6 and scroll_ 1 the outline lands in column 2 of the top visible row. When
    // the selected row is scrolled out of view, the clip hides the outline.
    const int x = r.left + 1 + (selected_ % 4) * side, y = r.top + 1 + (selected_ / 4 - scroll_) * side;
    RECT outline{x, y, x + side, y + side};
    ::FrameRect(dc, &outline, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    ::RestoreDC(dc, saved);
}

void ToolGradationDlg::showPresetGrid()
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    paintPresetGrid(dc);
    ::ReleaseDC(m_hWnd, dc);
}

// The result says whether the point is in the visible grid, not whether a cell was hit. selected_
// changes only when select is set and cellAt finds a cell, so a caller that needs to know must
// compare selected_ itself.
bool ToolGradationDlg::presetCellAt(int x, int y, bool select)
{
    HWND grid = ::GetDlgItem(m_hWnd, IdPresetGrid);
    if (page1_ || !grid || !::IsWindowVisible(grid))
        return false;
    RECT r{};
    ::GetWindowRect(grid, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if (x < r.left || x > r.right || y < r.top || y >= r.bottom)
        return false;
    // Past the last cell (the strip below the second row at the end of the
    // range) nothing is selected.
    const int shown = int(presetCells().size()) < GradationPresets::kCellCount ? int(presetCells().size())
                                                                                : GradationPresets::kCellCount;
    const int k = GradationPresets::cellAt(x, y, r.left, r.top, r.right, r.bottom, scroll_, shown);
    if (select && k >= 0)
        selected_ = k;
    return true;
}

// Makes a registered cell the current setting. showSettingsPage reloads the sub-type, values and
// stops from rememberedSubtype_, memory_ and saved_, so all three are filled first; otherwise it
// would put the older values back.
void ToolGradationDlg::loadCell(int k)
{
    std::vector<GradationSetting>& cells = presetCells();
    if (k < 0 || size_t(k) >= cells.size() || !cells[size_t(k)].registered)
        return;
    const GradationSetting& cell = cells[size_t(k)];
    GradationSetting& s = current();
    s = cell;
    s.registered = 1;
    working_ = cell.stops;
    if (s.kind == GradationSetting::FourColour || s.kind == GradationSetting::TwoColour)
        rememberedSubtype_[s.kind] = s.subtype;
    // The check keeps a kind outside the known ones from indexing past saved_.
    if (s.kind >= 0 && s.kind < GradationSetting::KindCount)
        saved_[s.kind] = working_;
    memory_.store(s);
    syncStops();
    preview.type = s.type();
    copyParams();
    // The loaded block size holds until the next slider release.
    showSettingsPage();
}

// Scroll positions are whole rows, and a page is the two rows that fit in the window. Codes not
// listed leave the row as it is.
void ToolGradationDlg::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    HWND bar = ::GetDlgItem(m_hWnd, IdPresetScroll);
    int row = scroll_;
    switch (code) {
    case SB_LINEUP: row -= 1; break;
    case SB_LINEDOWN: row += 1; break;
    case SB_PAGEUP: row -= 2; break;
    case SB_PAGEDOWN: row += 2; break;
    case SB_TOP: row = 0; break;
    case SB_BOTTOM: row = kScrollRows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: row = int(pos); break;
    default: break;
    }
    // Paging down from kScrollRows - 1 would give kScrollRows + 1 and is held at kScrollRows, so
    // the bitmap is not read past its last row.
    row = row < 0 ? 0 : row > kScrollRows ? kScrollRows : row;
    ::SetScrollPos(bar, SB_CTL, row, TRUE);
    scroll_ = row;
    showPresetGrid();
}

// Shared start of the register and delete commands: it notes that the menu has closed and finds
// the selected cell. A negative selected_ turns into a huge size_t and gives null as well.
GradationSetting* ToolGradationDlg::menuCell()
{
    menuShown_ = false;
    std::vector<GradationSetting>& cells = presetCells();
    return size_t(selected_) < cells.size() ? &cells[size_t(selected_)] : nullptr;
}

void ToolGradationDlg::OnRegisterCell()
{
    GradationSetting* cell = menuCell();
    if (!cell)
        return;
    *cell = current();
    // working_ is the list being edited, while the stops in current() are a copy made by
    // syncStops.
    cell->stops = working_;
    cell->registered = 1;
    drawPresetCells(false);
    showPresetGrid();
}

void ToolGradationDlg::OnDeleteCell()
{
    GradationSetting* cell = menuCell();
    if (!cell)
        return;
    // Clearing the flag keeps the entry in the list, so the other cells keep their places.
    // loadCell ignores the cell until it is registered again.
    cell->registered = 0;
    drawPresetCells(false);
    showPresetGrid();
}

void ToolGradationDlg::OnResetCells()
{
    menuShown_ = false;
    resetPresetCells();
    drawPresetCells(true);
    showPresetGrid();
}

void ToolGradationDlg::OnFile()
{
    if (page1_)
        return;
    CParamFileIODlg io(0, this);
    io.m_folder = fw::ProgramFolder() + "Env\\";
    io.m_ext = kGradationExtension;
    io.m_name.clear();
    // The present cells are written to io.m_file before the dialog runs, and the same path is read
    // back once it returns true.
    GradationPresets::save(presetCells(), io.m_file);
    if (!runPresetFileDialog(io, this))
        return;
    // Loading works on a copy, so a refused file leaves the cells as they were.
    std::vector<GradationSetting> loaded = presetCells();
    if (!GradationPresets::load(io.m_file, loaded)) {
        refusePresetFile(this);
        return;
    }
    presetCells() = std::move(loaded);
    // A shorter list could leave selected_ past its end, so the selection returns to the first
    // cell.
    if (size_t(selected_) >= presetCells().size())
        selected_ = 0;
    scroll_ = 0;
    ::SetScrollPos(::GetDlgItem(m_hWnd, IdPresetScroll), SB_CTL, 0, TRUE);
    drawPresetCells(true);
    showPresetGrid();
}
