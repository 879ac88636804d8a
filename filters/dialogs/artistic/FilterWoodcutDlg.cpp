/*
 * Ties roughness and simplicity to the record and keeps its ink in step with the colour list. The
 * list holds no more than an index; PickColour turns it into four ink channels, first as the
 * dialog opens and again from OnChoiceTaken.
 */
#include "filters/dialogs/artistic/FilterWoodcutDlg.h"

using QV::FilterWoodcutParam;

FilterWoodcutDlg::FilterWoodcutDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_WOODCUT, parent, false),
      roughnessPair(IDC_WOODCUT_ROUGHNESS_SLIDER, IDC_WOODCUT_ROUGHNESS_EDIT, 2, &current().roughness,
                    FilterWoodcutParam::kMin, FilterWoodcutParam::kMax),
      simplicityPair(IDC_WOODCUT_SIMPLICITY_SLIDER, IDC_WOODCUT_SIMPLICITY_EDIT, 2, &current().simplicity,
                     FilterWoodcutParam::kMin, FilterWoodcutParam::kMax)
{
    usePairs({{&roughnessSlider, &roughnessPair}, {&simplicitySlider, &simplicityPair}});
    useLists({{IDC_WOODCUT_INK_LIST, {"黒", "描画色", "背景色"}, &current().colourChoice}});
}

bool FilterWoodcutDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    // An ink already in the record is overwritten here, so a remembered choice of 描画色 gives the
    // drawColour this dialog carries.
    PickColour();
    return true;
}

void FilterWoodcutDlg::PickColour()
{
    FilterWoodcutParam& r = current();
    QV::Color16 ink;
    switch (r.colourChoice) {
    // Black needs full alpha, 0xFFFF, spelled out; the panel colours bring their own.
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
