#include "filters/dialogs/artistic/FilterWrinklesDlg.h"

using QV::FilterWrinklesParam;

FW_MESSAGES(FilterWrinklesDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_WRINKLES_CORRECTION, &FilterWrinklesDlg::OnCorrectionClicked),
    };
}

FilterWrinklesDlg::FilterWrinklesDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_WRINKLES, parent, false),
      strengthPair(IDC_WRINKLES_STRENGTH_SLIDER, IDC_WRINKLES_STRENGTH_EDIT, 3, &current().strength,
                   FilterWrinklesParam::kStrengthMin, FilterWrinklesParam::kStrengthMax),
      levelPair(IDC_WRINKLES_LEVEL_SLIDER, IDC_WRINKLES_LEVEL_EDIT, 1, &current().level, FilterWrinklesParam::kLevelMin,
                FilterWrinklesParam::kLevelMax),
      typePair(IDC_WRINKLES_TYPE_SLIDER, IDC_WRINKLES_TYPE_EDIT, 3, &current().type, FilterWrinklesParam::kTypeMin,
               FilterWrinklesParam::kTypeMax)
{
}

FilterWrinklesDlg::~FilterWrinklesDlg() = default;

void FilterWrinklesDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    strengthSlider.bind(dx, IDC_WRINKLES_STRENGTH_SLIDER);
    levelSlider.bind(dx, IDC_WRINKLES_LEVEL_SLIDER);
    typeSlider.bind(dx, IDC_WRINKLES_TYPE_SLIDER);
}

bool FilterWrinklesDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    strengthPair.init(*this, strengthSlider);
    levelPair.init(*this, levelSlider);
    typePair.init(*this, typeSlider);
    ::CheckDlgButton(m_hWnd, IDC_WRINKLES_CORRECTION, current().correction ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void FilterWrinklesDlg::OnCorrectionClicked()
{
    current().correction = ::IsDlgButtonChecked(m_hWnd, IDC_WRINKLES_CORRECTION) == BST_CHECKED ? 1 : 0;
    UpdatePreview();
}

bool FilterWrinklesDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto preview = [this] { UpdatePreview(); };
    return strengthPair.onNotify(*this, strengthSlider, hdr, preview) ||
           levelPair.onNotify(*this, levelSlider, hdr, preview) || typePair.onNotify(*this, typeSlider, hdr, preview);
}

void FilterWrinklesDlg::OnEditChanged(UINT id)
{
    auto preview = [this] { UpdatePreview(); };
    if (!strengthPair.onEditChange(*this, strengthSlider, id, preview) &&
        !levelPair.onEditChange(*this, levelSlider, id, preview))
        typePair.onEditChange(*this, typeSlider, id, preview);
}

void FilterWrinklesDlg::OnDefaults()
{
    current() = FilterWrinklesParam::defaults();
    lastPreviewed().tag = 0;
    strengthPair.refresh(*this, strengthSlider);
    levelPair.refresh(*this, levelSlider);
    typePair.refresh(*this, typeSlider);
    ::CheckDlgButton(m_hWnd, IDC_WRINKLES_CORRECTION, BST_UNCHECKED);
    UpdatePreview();
}
