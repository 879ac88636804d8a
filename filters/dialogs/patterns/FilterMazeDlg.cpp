#include "filters/dialogs/patterns/FilterMazeDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterMazeDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_MAZE_RECT, &FilterMazeDlg::OnRect),
        fw::control(BN_CLICKED, IDC_MAZE_SQUARE, &FilterMazeDlg::OnSquare),
        fw::control(BN_CLICKED, IDC_MAZE_COLOUR_ONLY, &FilterMazeDlg::OnColourOnly),
    };
}

using QV::FilterMazeParam;

FilterMazeDlg::FilterMazeDlg(CWnd* parent)
    : SliderPairsDialog(IDD_FILTER_MAZE, parent, false),
      sizePair(IDC_MAZE_SIZE_SLIDER, IDC_MAZE_SIZE_EDIT, 3, &current().size, FilterMazeParam::kSizeMin,
               FilterMazeParam::kSizeMax),
      fillPair(IDC_MAZE_FILL_SLIDER, IDC_MAZE_FILL_EDIT, 2, &current().fill, FilterMazeParam::kFillMin,
               FilterMazeParam::kFillMax),
      ratioPair(IDC_MAZE_RATIO_SLIDER, IDC_MAZE_RATIO_EDIT, 3, &current().ratio, FilterMazeParam::kRatioMin,
                FilterMazeParam::kRatioMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&fillSlider, &fillPair}, {&ratioSlider, &ratioPair}});
}

void FilterMazeDlg::showChoices()
{
    ChoiceControls::checkRadio(m_hWnd, {IDC_MAZE_RECT, IDC_MAZE_SQUARE}, current().shape);
    ::CheckDlgButton(m_hWnd, IDC_MAZE_COLOUR_ONLY, current().colourOnly ? BST_CHECKED : BST_UNCHECKED);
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
    showChoices();
    takeDrawingColour();
    return true;
}

void FilterMazeDlg::SetPanelColors(const QV::Color16& draw, const QV::Color16& back)
{
    drawColour = QV::Color16(draw.r, draw.g, draw.b, 0xFFFF);
    backColour = QV::Color16(back.r, back.g, back.b, 0xFFFF);
}

void FilterMazeDlg::OnRect()
{
    current().shape = 0;
    UpdatePreview();
}

void FilterMazeDlg::OnSquare()
{
    current().shape = 1;
    UpdatePreview();
}

void FilterMazeDlg::OnColourOnly()
{
    current().colourOnly = ::IsDlgButtonChecked(m_hWnd, IDC_MAZE_COLOUR_ONLY) == BST_CHECKED ? 1 : 0;
    showChoices();
    UpdatePreview();
}

void FilterMazeDlg::OnDefaults()
{
    current() = FilterMazeParam::defaults();
    takeDrawingColour();
    lastPreviewed().tag = 0;
    showChoices();
    refreshPairs();
    UpdatePreview();
}
