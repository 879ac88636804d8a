#include "filters/dialogs/artistic/FilterLineGradationDlg.h"

#include "filters/dialogs/ChoiceControls.h"

FW_MESSAGES(FilterLineGradationDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_LINEGRAD_TYPE, &FilterLineGradationDlg::OnTypeChanged),
    };
}

using QV::FilterLineGradationParam;

FilterLineGradationDlg::FilterLineGradationDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_LINE_GRADATION, parent, false),
      sizePair(IDC_LINEGRAD_SIZE_SLIDER, IDC_LINEGRAD_SIZE_EDIT, 3, &current().size, FilterLineGradationParam::kSizeMin,
               FilterLineGradationParam::kSizeMax)
{
}

FilterLineGradationDlg::~FilterLineGradationDlg() = default;

void FilterLineGradationDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_LINEGRAD_SIZE_SLIDER);
}

bool FilterLineGradationDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ChoiceControls::fillList(m_hWnd, IDC_LINEGRAD_TYPE, {"縦線", "横線", "４５度線", "１３５度線", "三角", "四角"},
                             QV::LineGradationRecord::listRow(current().type));
    sizePair.init(*this, sizeSlider);
    return true;
}

void FilterLineGradationDlg::OnTypeChanged()
{
    current().type = ChoiceControls::selection(m_hWnd, IDC_LINEGRAD_TYPE, current().type);
    UpdatePreview();
}

bool FilterLineGradationDlg::OnSliderNotify(const NMHDR* hdr)
{
    return sizePair.onNotify(*this, sizeSlider, hdr, [this] { UpdatePreview(); });
}

void FilterLineGradationDlg::OnEditChanged(UINT id)
{
    sizePair.onEditChange(*this, sizeSlider, id, [this] { UpdatePreview(); });
}

void FilterLineGradationDlg::OnDefaults()
{
    current() = FilterLineGradationParam::defaults();
    ChoiceControls::selectItem(m_hWnd, IDC_LINEGRAD_TYPE, current().type);
    sizePair.refresh(*this, sizeSlider);
    UpdatePreview();
}
