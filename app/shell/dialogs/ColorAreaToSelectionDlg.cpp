/*
 * Lets the user choose a colour range and tolerance, and for the spot kind pick a colour from the
 * active view. The controls change only the working values; OnOK copies them into `state`, so
 * cancelling leaves it as it was. While `picking` is on, the dialog holds the mouse capture to
 * follow the pointer outside its window, and gives it up over its own controls. The tolerance edit
 * and the slider drive each other, with the edit's change handler storing the value.
 */
#include "app/shell/dialogs/ColorAreaToSelectionDlg.h"

#include <cstdio>
#include <cstdlib>

#include "document/dialogs/ViewCommandParams.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/host/CacheViewBase.h"
#include "framework/Frame.h"
#include "ui/controls/CursorResources.h"

FW_MESSAGES(ColorAreaToSelectionDlg)
{
    return {
        fw::on<WM_DESTROY>(&ColorAreaToSelectionDlg::OnDestroy),
        fw::on<WM_PAINT>(&ColorAreaToSelectionDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&ColorAreaToSelectionDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&ColorAreaToSelectionDlg::OnMouseMove),
        fw::control(CBN_SELCHANGE, kRange, &ColorAreaToSelectionDlg::OnRangeChanged),
        fw::control(EN_CHANGE, kTolerance, &ColorAreaToSelectionDlg::OnToleranceChanged),
    };
}

ColorAreaToSelectionDlg::~ColorAreaToSelectionDlg() = default;

void ColorAreaToSelectionDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    // The exchange runs again on OK, so the slider is bound only the first time.
    if (!slider.bound())
        slider.bind(dx, kSlider);
    int tolerance = workingTolerance;
    DDX_Text(dx, kTolerance, tolerance);
    DDV_MinMaxInt(dx, tolerance, 0, ColorAreaState::kMaxTolerance);
    workingTolerance = tolerance;
}

bool ColorAreaToSelectionDlg::OnInitDialog()
{
    // The working copies are taken before the base call, so an exchange made during it shows the
    // tolerance from `state`.
    workingKind = state.rangeKind;
    workingColor = state.pickedColor;
    workingTolerance = state.tolerance;
    CTarvDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, kTolerance, EM_LIMITTEXT, 3, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(workingTolerance));
    ::SetDlgItemTextA(m_hWnd, kTolerance, text);
    combo = std::make_unique<FCATSColorComboBox>();
    if (combo->SubclassDlgItem(kRange, this))
        combo->Fill(workingKind);
    // Called by hand once, so that the swatch and the mouse capture fit the starting kind.
    OnRangeChanged();
    slider.control.lineSize = 1;
    slider.control.pageSize = 10;
    slider.setRange(0, ColorAreaState::kMaxTolerance);
    slider.setPos(workingTolerance);
    PaintSwatch();
    if (state.excludeTitle)
        ::SetWindowTextA(m_hWnd, "指定した色域を選択領域から除く");
    return true;
}

void ColorAreaToSelectionDlg::OnRangeChanged()
{
    if (combo && combo->m_hWnd) {
        const int i = combo->GetCurSel();
        // No selection, or an index past the known kinds, counts as kind 0.
        workingKind = i >= 0 && i < viewcmd::kRangeKindCount ? i : 0;
    }
    const bool spot = workingKind == viewcmd::kRangeSpot;
    ::EnableWindow(::GetDlgItem(m_hWnd, kSwatch), spot);
    picking = spot;
    // With the capture held, clicks and moves over the picture arrive here and not at the window
    // under the pointer.
    if (picking)
        ::SetCapture(m_hWnd);
    else if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (HWND swatch = ::GetDlgItem(m_hWnd, kSwatch))
        ::InvalidateRect(swatch, nullptr, TRUE);
    PaintSwatch();
}

void ColorAreaToSelectionDlg::OnToleranceChanged()
{
    char text[16] = {};
    ::GetDlgItemTextA(m_hWnd, kTolerance, text, sizeof text);
    // Text without a number, such as an emptied edit, reads as 0, and a number outside the range
    // is brought to the nearest end. The edit itself is not rewritten, so typing is not disturbed.
    long v = std::strtol(text, nullptr, 10);
    v = v < 0 ? 0 : v > ColorAreaState::kMaxTolerance ? ColorAreaState::kMaxTolerance : v;
    workingTolerance = int32_t(v);
    // The slider is moved only when it differs, which stops the edit and the slider from setting
    // each other in turn.
    if (slider.bound() && slider.pos() != workingTolerance)
        slider.setPos(workingTolerance);
}

bool ColorAreaToSelectionDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    UINT code = 0;
    int value = 0;
    // The slider's value goes only into the edit; the EN_CHANGE this causes lets
    // OnToleranceChanged store it.
    if (hdr && hdr->idFrom == kSlider && hdr->code != UINT(NM_CUSTOMDRAW) && FilterSlider::read(hdr, code, value)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        ::SetDlgItemTextA(m_hWnd, kTolerance, text);
        // When the slider movement ends, the edit gets the focus with its text selected, ready to
        // be typed over.
        if (code == SliderEnded) {
            HWND edit = ::GetDlgItem(m_hWnd, kTolerance);
            ::SetFocus(edit);
            ::SendMessageA(edit, EM_SETSEL, 0, -1);
        }
        return false;
    }
    return CTarvDialog::OnNotify(wp, lp, result);
}

void ColorAreaToSelectionDlg::PaintSwatch()
{
    HWND swatch = ::GetDlgItem(m_hWnd, kSwatch);
    // OnRangeChanged enables the swatch only for the spot kind; for the others it keeps its
    // ordinary disabled look.
    if (!swatch || !::IsWindowEnabled(swatch))
        return;
    HDC dc = ::GetDC(swatch);
    RECT r;
    ::GetClientRect(swatch, &r);
    // Only the copy for the brush is converted to display order; workingColor keeps its own.
    const uint32_t shown = QV::FBitmap::CacheViewBase::toDisplayColor(uint32_t(workingColor) & 0xFFFFFF);
    HBRUSH brush = ::CreateSolidBrush(COLORREF(shown));
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(swatch, dc);
}

void ColorAreaToSelectionDlg::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
    // The swatch is a child window painted through its own DC, so it is filled after the dialog's
    // own painting is done.
    PaintSwatch();
}

bool ColorAreaToSelectionDlg::OverControl(POINT screen) const
{
    for (UINT id : {UINT(kRange), UINT(kSlider), UINT(kTolerance), UINT(IDOK), UINT(IDCANCEL)}) {
        HWND w = ::GetDlgItem(m_hWnd, int(id));
        RECT r;
        if (w && ::GetWindowRect(w, &r) && ::PtInRect(&r, screen))
            return true;
    }
    return false;
}

void ColorAreaToSelectionDlg::PickAt(POINT screen)
{
    CTarvMainFrame* main = getMainFrame();
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    auto* view = child ? dynamic_cast<CTarvView*>(child->GetActiveView()) : nullptr;
    if (!view)
        return;
    // Starts from the present colour, which therefore stays if the view writes none for that
    // point.
    uint32_t colour = uint32_t(workingColor);
    view->ColorAtScreenPoint(colour, screen.x, screen.y);
    workingColor = int32_t(colour & 0xFFFFFF);
    PaintSwatch();
}

void ColorAreaToSelectionDlg::OnLButtonDown(UINT, CPoint pt)
{
    if (!picking)
        return;
    // The point is relative to the dialog and can lie outside it under capture, so it is turned
    // into screen coordinates for the control test and the view.
    POINT screen{pt.x, pt.y};
    ::ClientToScreen(m_hWnd, &screen);
    if (!OverControl(screen))
        PickAt(screen);
}

void ColorAreaToSelectionDlg::OnMouseMove(UINT flags, CPoint pt)
{
    if (!picking)
        return;
    POINT screen{pt.x, pt.y};
    ::ClientToScreen(m_hWnd, &screen);
    if (OverControl(screen)) {
        // Without this release the controls would get no clicks. The capture is taken again at the
        // next move that reaches the dialog away from them.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        setSystemCursor(IDC_ARROW);
        return;
    }
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
    setCursorResource(kDropperCursor);
    // Dragging with the left button down keeps picking as the pointer moves.
    if (flags & MK_LBUTTON)
        PickAt(screen);
}

void ColorAreaToSelectionDlg::StopPicking()
{
    picking = false;
    // Only the dialog's own capture is released, not one held by another window.
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void ColorAreaToSelectionDlg::OnOK()
{
    // The exchange reads the tolerance field before the working values go.
    StopPicking();
    if (!UpdateData(true)) {
        // The dialog stays open after a refused tolerance, so picking resumes for the spot kind;
        // OnMouseMove takes the capture back.
        picking = workingKind == viewcmd::kRangeSpot;
        return;
    }
    state.rangeKind = workingKind;
    state.pickedColor = workingColor;
    state.tolerance = workingTolerance;
    CTarvDialog::OnOK();
}

void ColorAreaToSelectionDlg::OnCancel()
{
    StopPicking();
    CTarvDialog::OnCancel();
}

void ColorAreaToSelectionDlg::OnDestroy()
{
    // Covers a window destroyed without OK or Cancel; stopping a second time does no harm.
    StopPicking();
    CTarvDialog::OnDestroy();
}
