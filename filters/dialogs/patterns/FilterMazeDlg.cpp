/*
 * Ties three slider and edit pairs, a radio group and a checkbox to the current record, and copies
 * the panel's drawing colour into that record both on opening and after Defaults.
 */
#include "filters/dialogs/patterns/FilterMazeDlg.h"

using QV::FilterMazeParam;

FilterMazeDlg::FilterMazeDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_MAZE, parent, false),
      sizePair(IDC_MAZE_SIZE_SLIDER, IDC_MAZE_SIZE_EDIT, 3, &current().size, FilterMazeParam::kSizeMin,
               FilterMazeParam::kSizeMax),
      fillPair(IDC_MAZE_FILL_SLIDER, IDC_MAZE_FILL_EDIT, 2, &current().fill, FilterMazeParam::kFillMin,
               FilterMazeParam::kFillMax),
      ratioPair(IDC_MAZE_RATIO_SLIDER, IDC_MAZE_RATIO_EDIT, 3, &current().ratio, FilterMazeParam::kRatioMin,
                FilterMazeParam::kRatioMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&fillSlider, &fillPair}, {&ratioSlider, &ratioPair}});
    useRadios({{{IDC_MAZE_RECT, IDC_MAZE_SQUARE}, &current().shape}});
    useChecks({{IDC_MAZE_COLOUR_ONLY, &current().colourOnly}});
}

void FilterMazeDlg::refreshChoices()
{
    showChoices();
    // With colourOnly at 1 the label, edit and slider are all disabled; at 0 all three are
    // enabled.
    const BOOL ratio = current().colourOnly == 0;
    for (int id : {IDC_MAZE_RATIO_LABEL, IDC_MAZE_RATIO_EDIT, IDC_MAZE_RATIO_SLIDER})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), ratio);
}

void FilterMazeDlg::takeDrawingColour()
{
    FilterMazeParam& r = current();
    r.r = drawColour.r, r.g = drawColour.g, r.b = drawColour.b, r.a = drawColour.a;
}

bool FilterMazeDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
    refreshChoices();
    takeDrawingColour();
    return true;
}

void FilterMazeDlg::OnDefaults()
{
    current() = FilterMazeParam::defaults();
    // The assignment above replaced the whole record, colour included, so the drawing colour has
    // to go in again before the preview.
    takeDrawingColour();
    lastPreviewed().tag = 0;
    // Assigning the record moves no control, so the choices and the pairs are shown from it here.
    refreshChoices();
    refreshPairs();
    UpdatePreview();
}
