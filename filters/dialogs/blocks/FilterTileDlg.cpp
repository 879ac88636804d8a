/*
 * Ties size, moving width and two lists to the tile record, and copies both panel colours into it
 * as the dialog opens.
 */
#include "filters/dialogs/blocks/FilterTileDlg.h"

using QV::FilterTileParam;

FilterTileDlg::FilterTileDlg(CWnd* parent)
    : PanelColoursDialog(IDD_FILTER_TILE, parent, false),
      sizePair(IDC_TILE_SIZE_SLIDER, IDC_TILE_SIZE_EDIT, 3, &current().size, FilterTileParam::kSizeMin,
               FilterTileParam::kSizeMax),
      movingPair(IDC_TILE_MOVING_SLIDER, IDC_TILE_MOVING_EDIT, 3, &current().moving, FilterTileParam::kMovingMin,
                 FilterTileParam::kMovingMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&movingSlider, &movingPair}});
    useLists({{IDC_TILE_SHAPE, {"四角", "三角", "菱形", "六角形"}, &current().shape},
              {IDC_TILE_BACKGROUND, {"なし", "残す", "反転する", "描画色で塗る", "背景色で塗る"}, &current().background}});
}

bool FilterTileDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    FilterTileParam& r = current();
    // Both colours are stored whatever the background choice, so a later switch to 描画色で塗る or
    // 背景色で塗る needs no further copying. This precedes initPairs, so the record is complete by then.
    r.drawR = drawColour.r, r.drawG = drawColour.g, r.drawB = drawColour.b, r.drawA = drawColour.a;
    r.backR = backColour.r, r.backG = backColour.g, r.backB = backColour.b, r.backA = backColour.a;
    initPairs();
    return true;
}
