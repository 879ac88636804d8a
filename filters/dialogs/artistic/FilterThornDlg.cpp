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
    : SliderPairsDialog(IDD_FILTER_THORN, parent, false),
      sizePair(IDC_THORN_SIZE_SLIDER, IDC_THORN_SIZE_EDIT, 3, &current().size, FilterThornParam::kSizeMin,
               FilterThornParam::kSizeMax),
      strengthPair(IDC_THORN_STRENGTH_SLIDER, IDC_THORN_STRENGTH_EDIT, 3, &current().strength,
                   FilterThornParam::kStrengthMin, FilterThornParam::kStrengthMax)
{
    usePairs({{&sizeSlider, &sizePair}, {&strengthSlider, &strengthPair}});
}

void FilterThornDlg::selectDirection()
{
    const int32_t d = current().direction;
    ::SendDlgItemMessageA(m_hWnd, IDC_THORN_DIRECTION, CB_SETCURSEL, d >= 0 && d <= 2 ? WPARAM(d) : WPARAM(-1), 0);
}

bool FilterThornDlg::OnInitDialog()
{
    SliderPairsDialog::OnInitDialog();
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

void FilterThornDlg::OnDefaults()
{
    SliderPairsDialog::OnDefaults();
    selectDirection();
    UpdatePreview();
}
