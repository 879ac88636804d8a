#include "filters/dialogs/artistic/FilterWoodcutDlg.h"

FW_MESSAGES(FilterWoodcutDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_WOODCUT_INK_LIST, &FilterWoodcutDlg::OnInkChanged),
    };
}

using QV::FilterWoodcutParam;

namespace {
constexpr const char* kInks[] = {"黒", "描画色", "背景色"};
}

FilterWoodcutDlg::FilterWoodcutDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_WOODCUT, parent, false),
      roughnessPair(IDC_WOODCUT_ROUGHNESS_SLIDER, IDC_WOODCUT_ROUGHNESS_EDIT, 2, &current().roughness,
                    FilterWoodcutParam::kMin, FilterWoodcutParam::kMax),
      simplicityPair(IDC_WOODCUT_SIMPLICITY_SLIDER, IDC_WOODCUT_SIMPLICITY_EDIT, 2, &current().simplicity,
                     FilterWoodcutParam::kMin, FilterWoodcutParam::kMax)
{
    usePairs({{&roughnessSlider, &roughnessPair}, {&simplicitySlider, &simplicityPair}});
}

void FilterWoodcutDlg::selectChoice()
{
    const int32_t c = current().colourChoice;
    ::SendDlgItemMessageA(m_hWnd, IDC_WOODCUT_INK_LIST, CB_SETCURSEL, c >= 0 && c <= 2 ? WPARAM(c) : WPARAM(-1), 0);
}

bool FilterWoodcutDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    for (const char* ink : kInks)
        ::SendDlgItemMessageA(m_hWnd, IDC_WOODCUT_INK_LIST, CB_ADDSTRING, 0, LPARAM(ink));
    selectChoice();
    PickColour();
    return true;
}

void FilterWoodcutDlg::PickColour()
{
    FilterWoodcutParam& r = current();
    QV::Color16 ink;
    switch (r.colourChoice) {
    case FilterWoodcutParam::kBlack: ink = QV::Color16(0, 0, 0, 0xFFFF); break;
    case FilterWoodcutParam::kDrawingColour: ink = drawColour; break;
    case FilterWoodcutParam::kBackgroundColour: ink = backColour; break;
    default: return;   // a stored choice outside the list keeps its ink
    }
    r.inkRed = ink.r;
    r.inkGreen = ink.g;
    r.inkBlue = ink.b;
    r.inkAlpha = ink.a;
}

void FilterWoodcutDlg::OnInkChanged()
{
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_WOODCUT_INK_LIST, CB_GETCURSEL, 0, 0);
    if (sel < 0)
        return;
    current().colourChoice = int32_t(sel);
    PickColour();
    UpdatePreview();
}

void FilterWoodcutDlg::OnDefaults()
{
    // Black ink without consulting the list.
    SliderPairsDialog::OnDefaults();
    selectChoice();
}
