#include "filters/dialogs/blocks/FilterTwistDlg.h"

#include "filters/dialogs/ChoiceControls.h"

using QV::FilterTwistParam;

FW_MESSAGES(FilterTwistDlg)
{
    return {fw::control(CBN_SELCHANGE, IDC_TWIST_DIRECTION, &FilterTwistDlg::OnDirectionChanged)};
}

FilterTwistDlg::FilterTwistDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_TWIST, parent, false),
      sizePair(IDC_TWIST_SIZE_SLIDER, IDC_TWIST_SIZE_EDIT, 3, &current().size, FilterTwistParam::kSizeMin,
               FilterTwistParam::kSizeMax)
{
}

FilterTwistDlg::~FilterTwistDlg() = default;

void FilterTwistDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_TWIST_SIZE_SLIDER);
}

bool FilterTwistDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    ChoiceControls::fillList(m_hWnd, IDC_TWIST_DIRECTION, {"90度", "180度", "270度", "ﾗﾝﾀﾞﾑ"}, current().direction);
    return true;
}

void FilterTwistDlg::OnDirectionChanged()
{
    current().direction = ChoiceControls::selection(m_hWnd, IDC_TWIST_DIRECTION, current().direction);
    UpdatePreview();
}

bool FilterTwistDlg::OnSliderNotify(const NMHDR* hdr)
{
    return sizePair.onNotify(*this, sizeSlider, hdr, [this] { UpdatePreview(); });
}

void FilterTwistDlg::OnEditChanged(UINT id)
{
    sizePair.onEditChange(*this, sizeSlider, id, [this] { UpdatePreview(); });
}

void FilterTwistDlg::OnDefaults()
{
    current() = FilterTwistParam::defaults();
    lastPreviewed().tag = 0;
    ChoiceControls::selectItem(m_hWnd, IDC_TWIST_DIRECTION, current().direction);
    sizePair.refresh(*this, sizeSlider);
}
