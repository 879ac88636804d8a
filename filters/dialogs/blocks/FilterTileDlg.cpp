#include "filters/dialogs/blocks/FilterTileDlg.h"

#include "filters/dialogs/ChoiceControls.h"

using QV::FilterTileParam;

FW_MESSAGES(FilterTileDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_TILE_SHAPE, &FilterTileDlg::OnShapeChanged),
        fw::control(CBN_SELCHANGE, IDC_TILE_BACKGROUND, &FilterTileDlg::OnBackgroundChanged),
    };
}

FilterTileDlg::FilterTileDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_TILE, parent, false),
      sizePair(IDC_TILE_SIZE_SLIDER, IDC_TILE_SIZE_EDIT, 3, &current().size, FilterTileParam::kSizeMin,
               FilterTileParam::kSizeMax),
      movingPair(IDC_TILE_MOVING_SLIDER, IDC_TILE_MOVING_EDIT, 3, &current().moving, FilterTileParam::kMovingMin,
                 FilterTileParam::kMovingMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&movingSlider, &movingPair}});
}

bool FilterTileDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    FilterTileParam& r = current();
    r.drawR = drawColour.r, r.drawG = drawColour.g, r.drawB = drawColour.b, r.drawA = drawColour.a;
    r.backR = backColour.r, r.backG = backColour.g, r.backB = backColour.b, r.backA = backColour.a;
    initPairs();
    ChoiceControls::fillList(m_hWnd, IDC_TILE_SHAPE, {"四角", "三角", "菱形", "六角形"}, r.shape);
    ChoiceControls::fillList(m_hWnd, IDC_TILE_BACKGROUND, {"なし", "残す", "反転する", "描画色で塗る", "背景色で塗る"},
                             r.background);
    return true;
}

void FilterTileDlg::OnShapeChanged()
{
    current().shape = ChoiceControls::selection(m_hWnd, IDC_TILE_SHAPE, current().shape);
    UpdatePreview();
}

void FilterTileDlg::OnBackgroundChanged()
{
    current().background = ChoiceControls::selection(m_hWnd, IDC_TILE_BACKGROUND, current().background);
    UpdatePreview();
}

// Both colours black again, whatever the panel's are.
void FilterTileDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    ChoiceControls::selectItem(m_hWnd, IDC_TILE_SHAPE, current().shape);
    ChoiceControls::selectItem(m_hWnd, IDC_TILE_BACKGROUND, current().background);
}
