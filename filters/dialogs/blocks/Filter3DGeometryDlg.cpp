/*
 * Edits the 3D geometry record through pairs, lists and a check box, plus a colour swatch this
 * class paints and hit-tests itself. Choices reach OnChoiceTaken after setup, which refreshes what
 * depends on them: the cell colour or the enabling of the ratio controls. The light colour takes
 * another path, from a mouse release through the colour choice to the record, the preview and the
 * swatch.
 */
#include "filters/dialogs/blocks/Filter3DGeometryDlg.h"

#include "filters/dialogs/ColourChoiceHook.h"

using QV::Filter3DGeometryParam;

FW_MESSAGES(Filter3DGeometryDlg)
{
    return {
        fw::on<WM_PAINT>(&Filter3DGeometryDlg::OnPaint),
        fw::on<WM_LBUTTONUP>(&Filter3DGeometryDlg::OnLButtonUp),
    };
}

Filter3DGeometryDlg::Filter3DGeometryDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_3DGEOMETRY, parent, false),
      sizePair(IDC_GEO_SIZE_SLIDER, IDC_GEO_SIZE_EDIT, 3, &current().size, Filter3DGeometryParam::kSizeMin,
               Filter3DGeometryParam::kSizeMax),
      densityPair(IDC_GEO_DENSITY_SLIDER, IDC_GEO_DENSITY_EDIT, 3, &current().density,
                  Filter3DGeometryParam::kTenthsMin, Filter3DGeometryParam::kTenthsMax),
      ratioPair(IDC_GEO_RATIO_SLIDER, IDC_GEO_RATIO_EDIT, 3, &current().ratio, Filter3DGeometryParam::kTenthsMin,
                Filter3DGeometryParam::kTenthsMax),
      xPair(IDC_GEO_X_SLIDER, IDC_GEO_X_EDIT, 4, &current().lightX, Filter3DGeometryParam::kLightMin,
            Filter3DGeometryParam::kLightMax),
      yPair(IDC_GEO_Y_SLIDER, IDC_GEO_Y_EDIT, 4, &current().lightY, Filter3DGeometryParam::kLightMin,
            Filter3DGeometryParam::kLightMax),
      zPair(IDC_GEO_Z_SLIDER, IDC_GEO_Z_EDIT, 4, &current().lightZ, Filter3DGeometryParam::kLightMin,
            Filter3DGeometryParam::kLightMax)
{
    usePairs({{&zSlider, &zPair}, {&ySlider, &yPair}, {&xSlider, &xPair}, {&sizeSlider, &sizePair}, {&ratioSlider, &ratioPair}, {&densitySlider, &densityPair}});
    useChecks({{IDC_GEO_SCATTER, &current().scatter}});
    useLists({{IDC_GEO_TYPE, {"球", "立方体", "三角錐"}, &current().type},
              {IDC_GEO_COLOUR, {"元絵を使用する", "描画色", "背景色"}, &current().colourChoice}});
}

void Filter3DGeometryDlg::takeCellColour()
{
    Filter3DGeometryParam& r = current();
    // Choice 0, 元絵を使用する, and values other than 1 and 2 give opaque black.
    const QV::Color16 c = r.colourChoice == 1   ? drawColour
                          : r.colourChoice == 2 ? backColour
                                                : QV::Color16(0, 0, 0, 0xFFFF);
    r.cellR = c.r, r.cellG = c.g, r.cellB = c.b, r.cellA = c.a;
}

bool Filter3DGeometryDlg::OnInitDialog()
{
    // The setup is split in two here so that the cell colour is in the record before initPairs
    // runs. With choice 0 the stored cell colour is left as it is.
    CFilterDialog::OnInitDialog();
    Filter3DGeometryParam& r = current();
    // A fixed colour is the panel's of this moment, not one stored earlier.
    if (r.colourChoice == 1 || r.colourChoice == 2)
        takeCellColour();
    initPairs();
    UpdateRatioControls();
    return true;
}

void Filter3DGeometryDlg::UpdateRatioControls()
{
    // Turning scatter off greys the ratio controls but leaves the ratio in the record, so it is
    // there again when scatter comes back.
    const BOOL on = current().scatter != 0;
    for (int id : {IDC_GEO_RATIO_LABEL, IDC_GEO_RATIO_EDIT, IDC_GEO_RATIO_SLIDER})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}

void Filter3DGeometryDlg::OnChoiceTaken(UINT id)
{
    if (id == IDC_GEO_COLOUR)
        takeCellColour();
    else if (id == IDC_GEO_SCATTER)
        UpdateRatioControls();
}

void Filter3DGeometryDlg::OnDefaults()
{
    lastPreviewed().tag = 0;
    // The record is assigned in place, before the calls below, since they show what it holds; the
    // field addresses handed out in the constructor still apply.
    current() = Filter3DGeometryParam::defaults();
    showChoices();
    // The defaults can change scatter, so the ratio controls are enabled or greyed again.
    UpdateRatioControls();
    PaintLightSwatch();
    refreshPairs();
}

// Gives the swatch's rectangle in the dialog's client coordinates, the ones mouse messages use. It
// returns false, leaving the click without effect, if the control or its rectangle can't be had.
bool Filter3DGeometryDlg::swatchRect(RECT& r) const
{
    HWND swatch = ::GetDlgItem(m_hWnd, IDC_GEO_LIGHT_COLOUR);
    if (!swatch || !::GetWindowRect(swatch, &r))
        return false;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return true;
}

void Filter3DGeometryDlg::OnPaint()
{
    // The empty BeginPaint and EndPaint pair validates the dialog's update region; without it
    // Windows would keep sending WM_PAINT. The swatch is a window of its own and is drawn through
    // its own device context.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
    PaintLightSwatch();
}

void Filter3DGeometryDlg::PaintLightSwatch()
{
    HWND swatch = ::GetDlgItem(m_hWnd, IDC_GEO_LIGHT_COLOUR);
    RECT c;
    if (!swatch || !::GetClientRect(swatch, &c))
        return;
    // A client area of 40 by 20 gives a fill of 35 by 15 starting at (2, 2), which covers x from 2
    // to 36. At five pixels or less either way there is nothing to fill.
    const int w = c.right - c.left - 5, h = c.bottom - c.top - 5;
    if (w <= 0 || h <= 0)
        return;
    HDC dc = ::GetDC(swatch);
    const Filter3DGeometryParam& r = current();
    // GDI takes 8 bits a channel, so the high byte of the 16-bit value is used: 0x80FF becomes
    // 0x80, or 128.
    HBRUSH brush = ::CreateSolidBrush(RGB(r.lightR >> 8, r.lightG >> 8, r.lightB >> 8));
    // The old brush is selected back before the delete, because a brush must not be deleted while
    // a device context holds it.
    HGDIOBJ old = ::SelectObject(dc, brush);
    ::PatBlt(dc, 2, 2, w, h, PATCOPY);
    ::SelectObject(dc, old);
    ::DeleteObject(brush);
    ::ReleaseDC(swatch, dc);
}

void Filter3DGeometryDlg::OnLButtonUp(UINT, CPoint p)
{
    // A swatch from x = 100 to 140 answers clicks from 100 to 134.
    RECT r;
    // The swatch's last five pixels right and below are its frame.
    if (swatchRect(r) && p.x >= r.left && p.x < r.right - 5 && p.y >= r.top && p.y < r.bottom - 5)
        ChooseLightColour();
}

void Filter3DGeometryDlg::ChooseLightColour()
{
    Filter3DGeometryParam& r = current();
    // The choice works on a local copy, so the record's light is unchanged when choose returns
    // false.
    QV::Color16 colour(r.lightR, r.lightG, r.lightB, 0xFFFF);
    if (!FilterColourChoice::choose(this, colour))
        return;
    // The light keeps its alpha.
    r.lightR = colour.r, r.lightG = colour.g, r.lightB = colour.b;
    UpdatePreview();
    PaintLightSwatch();
}
