/*
 * Edits a grid of weights, a scale and an offset as plain numbers, without sliders. Typing goes
 * through OnEditChanged into the record and on to the preview; fill and OnDefaults go the other
 * way, changing the record and then writing it to the edits.
 */
#include "filters/dialogs/blur/FilterCustumDlg.h"

#include "filters/dialogs/model/DialogNumbers.h"

using QV::FilterCustumParam;

FW_MESSAGES(FilterCustumDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_CUSTUM_ALL0, &FilterCustumDlg::OnAllZero),
        fw::control(BN_CLICKED, IDC_CUSTUM_ALL1, &FilterCustumDlg::OnAllOne),
    };
}

FilterCustumDlg::FilterCustumDlg(CWnd* parent) : FilterRecordDialog(IDD_FILTER_CUSTUM, parent, false) {}

bool FilterCustumDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    // The cells' control ids must run on from IDC_CUSTUM_FIRST without gaps, in the order of the
    // weights array.
    for (int i = 0; i < FilterCustumParam::kCells; ++i)
        ::SendDlgItemMessageA(m_hWnd, IDC_CUSTUM_FIRST + i, EM_LIMITTEXT, 4, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_CUSTUM_SCALE, EM_LIMITTEXT, 4, 0);
    ::SendDlgItemMessageA(m_hWnd, IDC_CUSTUM_OFFSET, EM_LIMITTEXT, 5, 0);
    UpdateControls();
    return true;
}

void FilterCustumDlg::UpdateControls()
{
    // A copy: each write's handler stores into the record at once.
    const FilterCustumParam r = current();
    for (int i = 0; i < FilterCustumParam::kCells; ++i)
        setDlgItemNumber(this, IDC_CUSTUM_FIRST + i, r.weights[i]);
    setDlgItemNumber(this, IDC_CUSTUM_SCALE, r.scale);
    setDlgItemNumber(this, IDC_CUSTUM_OFFSET, r.offset);
}

void FilterCustumDlg::OnEditChanged(UINT id)
{
    // The id picks the field: IDC_CUSTUM_FIRST + 7 stores into weights[7]. The clamp applies to
    // the record, and the typed text is not rewritten here. Ids that match no field leave before
    // the preview.
    const int item = int(id);
    const int32_t v = getDlgItemNumber(this, item);
    using QV::DialogNumbers::clamp;
    if (item >= IDC_CUSTUM_FIRST && item < IDC_CUSTUM_FIRST + FilterCustumParam::kCells)
        current().weights[item - IDC_CUSTUM_FIRST] =
            clamp(v, FilterCustumParam::kWeightMin, FilterCustumParam::kWeightMax);
    else if (item == IDC_CUSTUM_SCALE)
        current().scale = clamp(v, FilterCustumParam::kScaleMin, FilterCustumParam::kScaleMax);
    else if (item == IDC_CUSTUM_OFFSET)
        current().offset = clamp(v, FilterCustumParam::kOffsetMin, FilterCustumParam::kOffsetMax);
    else
        return;
    UpdatePreview();
}

void FilterCustumDlg::fill(int32_t value)
{
    // The weights are set before UpdateControls, which copies the record to write the edits. Scale
    // and offset keep their values, unlike in OnDefaults.
    for (int32_t& w : current().weights)
        w = value;
    UpdateControls();
    UpdatePreview();
}

void FilterCustumDlg::OnDefaults()
{
    current() = FilterCustumParam::defaults();
    lastPreviewed().tag = 0;
    UpdateControls();
}
