/*
 * Edits the undo, display and draw cache sizes and the compression delay in the settings record
 * behind `values`. Load carries the record to the controls, while the slider and check box
 * handlers write each change straight into the record and then refresh the text, the graph or the
 * enabled state. Sizes are held in kilobytes, shown in megabytes, and moved by the sliders in
 * steps of kSizeStepKB. Clearing the undo stands apart: it acts on the application's globals at
 * once and leaves the record alone.
 */
#include "app/shell/dialogs/CSetupMemDlg.h"

#include <cstdio>

#include "document/AppGlobals.h"
#include "document/UndoRegistry.h"
#include "framework/App.h"
#include "ui/controls/SliderNotify.h"

FW_MESSAGES(CSetupMemDlg)
{
    // The range takes in ids 1900 to 1903, so one handler serves all four sliders and tells them
    // apart by id.
    return {
        fw::notify_range(SliderValueChanged, kUndoSlider, kDelaySlider, &CSetupMemDlg::OnSliderChanged),
        fw::control(BN_CLICKED, kCompress, &CSetupMemDlg::OnCompress),
        fw::control(BN_CLICKED, kClearUndo, &CSetupMemDlg::OnClearUndo),
        fw::on<WM_DRAWITEM>(&CSetupMemDlg::OnDrawItem),
    };
}

CSetupMemDlg::CSetupMemDlg() : SetupPage(kTemplate)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // If the query fails, physicalKB stays 0, and that figure goes on into the slider ranges and
    // the graph.
    if (::GlobalMemoryStatusEx(&status))
        physicalKB = int64_t(status.ullTotalPhys / 1024);
}

bool CSetupMemDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDataExchange dx(this, false);
    // This order fixes the indexes used here and in Load: 0 undo, 1 display, 2 draw, 3 delay.
    const UINT ids[4] = {kUndoSlider, kDispSlider, kDrawSlider, kDelaySlider};
    for (int i = 0; i < 4; ++i)
        sliders[i].bind(&dx, int(ids[i]));
    // The ranges are set before Load places the sliders within them.
    sliders[0].setRange(0, setup::sizeSliderMax(physicalKB, setup::undoLimitKB()));
    sliders[1].setRange(0, setup::sizeSliderMax(physicalKB, setup::dispLimitKB()));
    sliders[2].setRange(0, setup::sizeSliderMax(physicalKB, setup::drawLimitKB()));
    sliders[3].setRange(0, setup::kDelaySteps);
    char text[32];
    // One is added after the whole division, which lifts a total just under a round figure up to
    // it: 8388000 KB gives 8191 + 1 = 8192.
    std::snprintf(text, sizeof text, "(%4lldMB)", static_cast<long long>(physicalKB / 1024 + 1));
    SetDlgItemText(kPhysicalText, text);
    Load();
    return true;
}

void CSetupMemDlg::ShowSize(UINT textId, int64_t kb)
{
    char text[32];
    // Two decimals keep part megabytes visible: 1536 KB shows as 1.50.
    std::snprintf(text, sizeof text, "%.2f", double(kb) / 1024.0);
    SetDlgItemText(textId, text);
}

void CSetupMemDlg::EnableDelay()
{
    // A missing record counts as compression off, so the delay controls are greyed then too.
    const bool on = values && values->compress;
    for (UINT id : {UINT(kDelaySlider), UINT(kDelayText), UINT(kDelayLabel), UINT(kDelayUnit)})
        if (HWND w = ::GetDlgItem(m_hWnd, int(id)))
            ::EnableWindow(w, on);
}

void CSetupMemDlg::Load()
{
    // Before the window exists there is nothing to fill; OnInitDialog calls Load again once the
    // sliders are bound.
    if (!values || !m_hWnd)
        return;
    // The division drops any part step, so a slider can stand a little below the stored size. The
    // text still shows the exact size, and the record changes only when a slider is moved.
    sliders[0].setPos(int(values->undoKB / setup::kSizeStepKB));
    sliders[1].setPos(int(values->dispKB / setup::kSizeStepKB));
    sliders[2].setPos(int(values->drawKB / setup::kSizeStepKB));
    sliders[3].setPos(values->delay / setup::kDelayStep);
    ShowSize(kUndoText, values->undoKB);
    ShowSize(kDispText, values->dispKB);
    ShowSize(kDrawText, values->drawKB);
    char text[16];
    std::snprintf(text, sizeof text, "%d", values->delay);
    SetDlgItemText(kDelayText, text);
    ::CheckDlgButton(m_hWnd, kCompress, values->compress ? BST_CHECKED : BST_UNCHECKED);
    EnableDelay();
    if (HWND graph = ::GetDlgItem(m_hWnd, kGraph))
        ::InvalidateRect(graph, nullptr, false);
}

void CSetupMemDlg::SetDefaults()
{
    if (!values)
        return;
    // The record is changed even while the page has no window; Load then simply returns.
    setup::memoryDefaults(*values);
    Load();
}

void CSetupMemDlg::OnSliderChanged(NMHDR* hdr, LRESULT*)
{
    UINT code = 0;
    int pos = 0;
    if (!values || !FilterSlider::read(hdr, code, pos))
        return;
    // The position is widened to 64 bits before it is multiplied.
    const int64_t kb = int64_t(pos) * setup::kSizeStepKB;
    switch (hdr->idFrom) {
    case kUndoSlider:
        values->undoKB = kb;
        ShowSize(kUndoText, kb);
        break;
    case kDispSlider:
        values->dispKB = kb;
        ShowSize(kDispText, kb);
        break;
    case kDrawSlider:
        values->drawKB = kb;
        ShowSize(kDrawText, kb);
        break;
    case kDelaySlider: {
        values->delay = pos * setup::kDelayStep;
        char text[16];
        std::snprintf(text, sizeof text, "%d", values->delay);
        SetDlgItemText(kDelayText, text);
        // The delay has no bar in the graph, so this case returns before the repaint below.
        return;
    }
    default:
        return;
    }
    if (HWND graph = ::GetDlgItem(m_hWnd, kGraph))
        ::InvalidateRect(graph, nullptr, false);
}

void CSetupMemDlg::OnCompress()
{
    if (!values)
        return;
    // Stored first, because EnableDelay reads the flag from the record and not from the check box.
    values->compress = ::IsDlgButtonChecked(m_hWnd, kCompress) == BST_CHECKED ? 1 : 0;
    EnableDelay();
}

void CSetupMemDlg::OnClearUndo()
{
    if (AfxMessageBox("アンドゥを削除します。よろしいですか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // With no budget every ring lets go of all it holds.
    AppGlobals& globals = appGlobals();
    // The budget must be read before the zero replaces it, and goes back only after the purge, so
    // that later undo steps get the same room as before.
    const int64_t budget = globals.undoCacheMB;
    globals.setUndoCacheMB(0);
    purgeAllUndo();
    globals.setUndoCacheMB(budget);
}

// Draws two rows: physical memory across the whole upper half, and below it the undo bar followed
// by the caches. Positions given to `fill` are relative to the corner of `r`, so the same code
// serves the screen and an off-screen bitmap.
void CSetupMemDlg::DrawMemoryGraph(HDC dc, const RECT& r) const
{
    const int width = int(r.right - r.left);
    const int height = int(r.bottom - r.top);
    auto fill = [&](int left, int top, int right, int bottom, COLORREF colour) {
        // A size of zero gives a band without width, which is skipped.
        if (right <= left || bottom <= top)
            return;
        RECT band{r.left + left, r.top + top, r.left + right, r.top + bottom};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &band, brush);
        ::DeleteObject(brush);
    };
    RECT all = r;
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    const int half = height / 2;
    fill(0, 0, width, half, RGB(255, 255, 0));
    if (!values)
        return;
    // The display and draw caches are added together and share one bar.
    const setup::MemoryBars bars =
        setup::memoryBars(width, values->undoKB, values->dispKB + values->drawKB, physicalKB);
    fill(0, half, bars.undoEnd, height, RGB(255, 0, 0));
    fill(bars.undoEnd, half, bars.cacheEnd, height, RGB(255, 0, 255));
}

void CSetupMemDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    const RECT r = item->rcItem;
    HDC dc = item->hDC;
    COLORREF legend = 0;
    switch (id) {
    case kGraph: {
        // Off-screen first, so that dragging a slider does not flicker.
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bmp = mem ? ::CreateCompatibleBitmap(dc, r.right - r.left, r.bottom - r.top) : nullptr;
        // Without a bitmap the graph is drawn straight to the screen, with the item's own
        // rectangle.
        if (!bmp) {
            if (mem)
                ::DeleteDC(mem);
            DrawMemoryGraph(dc, r);
            return;
        }
        // The old bitmap is kept so that it can be selected back; a bitmap still selected into a
        // DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(mem, bmp);
        const RECT local{0, 0, r.right - r.left, r.bottom - r.top};
        DrawMemoryGraph(mem, local);
        ::BitBlt(dc, r.left, r.top, local.right, local.bottom, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        return;
    }
    // The legend colours repeat those in DrawMemoryGraph and have to change together with them.
    case kLegendPhysical:
        legend = RGB(255, 255, 0);
        break;
    case kLegendUndo:
        legend = RGB(255, 0, 0);
        break;
    case kLegendCache:
        legend = RGB(255, 0, 255);
        break;
    default:
        return;
    }
    HBRUSH brush = ::CreateSolidBrush(legend);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}
