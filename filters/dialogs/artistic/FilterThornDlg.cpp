#include "filters/dialogs/artistic/FilterThornDlg.h"

using QV::FilterThornParam;

FW_MESSAGES(FilterThornDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_THORN_DIRECTION, &FilterThornDlg::OnDirectionChanged),
    };
}

namespace {
constexpr const char* kDirections[] = {"外側へ", "内側へ", "ﾗﾝﾀﾞﾑ"};
}

FilterThornDlg::FilterThornDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_THORN, parent, false),
      sizePair(IDC_THORN_SIZE_SLIDER, IDC_THORN_SIZE_EDIT, 3, &current().size, FilterThornParam::kSizeMin,
               FilterThornParam::kSizeMax),
      strengthPair(IDC_THORN_STRENGTH_SLIDER, IDC_THORN_STRENGTH_EDIT, 3, &current().strength,
                   FilterThornParam::kStrengthMin, FilterThornParam::kStrengthMax)
{
}

FilterThornDlg::~FilterThornDlg() = default;

void FilterThornDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    sizeSlider.bind(dx, IDC_THORN_SIZE_SLIDER);
    strengthSlider.bind(dx, IDC_THORN_STRENGTH_SLIDER);
}

void FilterThornDlg::selectDirection()
{
    const int32_t d = current().direction;
    ::SendDlgItemMessageA(m_hWnd, IDC_THORN_DIRECTION, CB_SETCURSEL, d >= 0 && d <= 2 ? WPARAM(d) : WPARAM(-1), 0);
}

bool FilterThornDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    sizePair.init(*this, sizeSlider);
    strengthPair.init(*this, strengthSlider);
    for (const char* d : kDirections)
        ::SendDlgItemMessageA(m_hWnd, IDC_THORN_DIRECTION, CB_ADDSTRING, 0, LPARAM(d));
    selectDirection();
    return true;
}

void FilterThornDlg::OnDirectionChanged()
{
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IDC_THORN_DIRECTION, CB_GETCURSEL, 0, 0);
    if (sel < 0 || sel > 2)
        return;
    current().direction = int32_t(sel);
    UpdatePreview();
}

bool FilterThornDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto preview = [this] { UpdatePreview(); };
    return sizePair.onNotify(*this, sizeSlider, hdr, preview) ||
           strengthPair.onNotify(*this, strengthSlider, hdr, preview);
}

void FilterThornDlg::OnEditChanged(UINT id)
{
    auto preview = [this] { UpdatePreview(); };
    if (!sizePair.onEditChange(*this, sizeSlider, id, preview))
        strengthPair.onEditChange(*this, strengthSlider, id, preview);
}

void FilterThornDlg::OnDefaults()
{
    current() = FilterThornParam::defaults();
    lastPreviewed().tag = 0;
    sizePair.refresh(*this, sizeSlider);
    strengthPair.refresh(*this, strengthSlider);
    selectDirection();
    UpdatePreview();
}
