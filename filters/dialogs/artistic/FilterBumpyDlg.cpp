#include "filters/dialogs/artistic/FilterBumpyDlg.h"

using QV::FilterBumpyParam;

FilterBumpyDlg::FilterBumpyDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_BUMPY, parent, false),
      degreePair(IDC_BUMPY_DEGREE_SLIDER, IDC_BUMPY_DEGREE_EDIT, 1, &current().degree, FilterBumpyParam::kDegreeMin,
                 FilterBumpyParam::kDegreeMax),
      distancePair(IDC_BUMPY_DISTANCE_SLIDER, IDC_BUMPY_DISTANCE_EDIT, 2, &current().distance,
                   FilterBumpyParam::kDistanceMin, FilterBumpyParam::kDistanceMax)
{
}

FilterBumpyDlg::~FilterBumpyDlg() = default;

void FilterBumpyDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    degreeSlider.bind(dx, IDC_BUMPY_DEGREE_SLIDER);
    distanceSlider.bind(dx, IDC_BUMPY_DISTANCE_SLIDER);
}

bool FilterBumpyDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    degreePair.init(*this, degreeSlider);
    distancePair.init(*this, distanceSlider);
    return true;
}

bool FilterBumpyDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto preview = [this] { UpdatePreview(); };
    return degreePair.onNotify(*this, degreeSlider, hdr, preview) ||
           distancePair.onNotify(*this, distanceSlider, hdr, preview);
}

void FilterBumpyDlg::OnEditChanged(UINT id)
{
    auto preview = [this] { UpdatePreview(); };
    if (!degreePair.onEditChange(*this, degreeSlider, id, preview))
        distancePair.onEditChange(*this, distanceSlider, id, preview);
}

void FilterBumpyDlg::OnDefaults()
{
    current() = FilterBumpyParam::defaults();
    lastPreviewed().tag = 0;
    degreePair.refresh(*this, degreeSlider);
    distancePair.refresh(*this, distanceSlider);
}
