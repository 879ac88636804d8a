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
    : FilterRecordDialog(IDD_FILTER_TILE, parent, false),
      sizePair(IDC_TILE_SIZE_SLIDER, IDC_TILE_SIZE_EDIT, 3, &current().size, FilterTileParam::kSizeMin,
               FilterTileParam::kSizeMax),
      movingPair(IDC_TILE_MOVING_SLIDER, IDC_TILE_MOVING_EDIT, 3, &current().moving, FilterTileParam::kMovingMin,
                 FilterTileParam::kMovingMax)
{
}

FilterTileDlg::~FilterTileDlg() = default;

void FilterTileDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_TILE_SIZE_SLIDER);
    movingSlider.bind(dx, IDC_TILE_MOVING_SLIDER);
}

void FilterTileDlg::SetPanelColors(const QV::Color16& draw, const QV::Color16& back)
{
    drawColour = QV::Color16(draw.r, draw.g, draw.b, 0xFFFF);
    backColour = QV::Color16(back.r, back.g, back.b, 0xFFFF);
}

bool FilterTileDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    FilterTileParam& r = current();
    r.drawR = drawColour.r, r.drawG = drawColour.g, r.drawB = drawColour.b, r.drawA = drawColour.a;
    r.backR = backColour.r, r.backG = backColour.g, r.backB = backColour.b, r.backA = backColour.a;
    sizePair.init(*this, sizeSlider);
    movingPair.init(*this, movingSlider);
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

bool FilterTileDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, previewNow) ||
           movingPair.onNotify(*this, movingSlider, hdr, previewNow);
}

void FilterTileDlg::OnEditChanged(UINT id)
{
    auto previewNow = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, previewNow))
        movingPair.onEditChange(*this, movingSlider, id, previewNow);
}

// Both colours black again, whatever the panel's are.
void FilterTileDlg::OnDefaults()
{
    current() = FilterTileParam::defaults();
    lastPreviewed().tag = 0;
    ChoiceControls::selectItem(m_hWnd, IDC_TILE_SHAPE, current().shape);
    ChoiceControls::selectItem(m_hWnd, IDC_TILE_BACKGROUND, current().background);
    sizePair.refresh(*this, sizeSlider);
    movingPair.refresh(*this, movingSlider);
}
