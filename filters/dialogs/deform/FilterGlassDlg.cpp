/*
 * Runs a dialog whose four slider-and-edit rows change meaning with the chosen pattern type. The
 * type picks a row table entry, which supplies each row's label, range and edit length, and the
 * values live in the current record. Choosing a type or pressing defaults reloads that record
 * first and then rebuilds the rows from it. Typed numbers are clamped into the record before the
 * slider and preview follow.
 */
#include "filters/dialogs/deform/FilterGlassDlg.h"

#include <climits>

FW_MESSAGES(FilterGlassDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IDC_GLASS_TYPE, &FilterGlassDlg::OnTypeChanged),
    };
}

using QV::FilterGlassParam;
namespace GlassRows = QV::GlassRows;

// Each pair keeps a pointer into the current record's value array, so the record must be changed
// in place. The limits given here last only until ShowRows overwrites them for a labelled row.
FilterGlassDlg::FilterGlassDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_GLASS, parent, false),
      pairs{{sliderId(0), editId(0), 3, &current().value[0], 10, 400},
            {sliderId(1), editId(1), 3, &current().value[1], INT_MIN, INT_MAX},
            {sliderId(2), editId(2), 3, &current().value[2], INT_MIN, INT_MAX},
            {sliderId(3), editId(3), 3, &current().value[3], INT_MIN, INT_MAX}}
{
}

FilterGlassDlg::~FilterGlassDlg() = default;

void FilterGlassDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    for (int k = 0; k < kRows; ++k)
        sliders[k].bind(dx, sliderId(k));
}

bool FilterGlassDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    for (int t = 0; t < FilterGlassParam::kTypes; ++t)
        ::SendDlgItemMessageA(m_hWnd, IDC_GLASS_TYPE, CB_ADDSTRING, 0, LPARAM(GlassRows::name(t)));
    selectShownType();
    ShowRows();
    return true;
}

void FilterGlassDlg::selectShownType()
{
    // A type outside the list shows as the first; the record keeps it.
    ::SendDlgItemMessageA(m_hWnd, IDC_GLASS_TYPE, CB_SELECTSTRING, WPARAM(-1),
                          LPARAM(GlassRows::name(current().type)));
}

void FilterGlassDlg::ShowRows()
{
    for (int k = 0; k < kRows; ++k)
        for (int id : {labelId(k), editId(k), sliderId(k)})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    const int type = GlassRows::shownType(current().type);
    for (int k = 0; k < kRows; ++k) {
        const GlassRows::Row& row = GlassRows::row(type, k);
        // A row without a label stays hidden by the loop above, and its pair keeps its earlier
        // limits.
        if (!row.label)
            continue;
        pairs[k].low = row.min;
        pairs[k].high = row.max;
        pairs[k].editLimit = row.editLength;
        ::SetDlgItemTextA(m_hWnd, labelId(k), row.label);
        for (int id : {labelId(k), editId(k), sliderId(k)})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_SHOW);
        // The edit's change handler stores the value and previews.
        pairs[k].init(*this, sliders[k]);
    }
}

void FilterGlassDlg::OnTypeChanged()
{
    const int sel = int(::SendDlgItemMessageA(m_hWnd, IDC_GLASS_TYPE, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, which the range test rejects. Picking the
    // current type again keeps the user's values, but still reaches UpdatePreview.
    if (sel >= 0 && sel < FilterGlassParam::kTypes && sel != current().type) {
        current().type = sel;
        GlassRows::loadDefaults(current());
        ShowRows();
    }
    UpdatePreview();
}

bool FilterGlassDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    for (int k = 0; k < kRows; ++k)
        if (pairs[k].onNotify(*this, sliders[k], hdr, previewNow))
            return true;
    return false;
}

void FilterGlassDlg::OnEditChanged(UINT id)
{
    for (int k = 0; k < kRows; ++k) {
        if (int(id) != editId(k))
            continue;
        // Clamped by the current type; rows it does not clamp pass on.
        current().value[k] = GlassRows::clampTyped(current().type, k, getDlgItemNumber(this, editId(k)));
        // With notifyGuard at 0 the slider follows the edit and a preview runs; at 1 neither
        // happens; at other values only the preview runs.
        if (notifyGuard == 0)
            sliders[k].setPos(current().value[k]);
        if (notifyGuard != 1)
            UpdatePreview();
        return;
    }
}

void FilterGlassDlg::OnDefaults()
{
    // Saved because assigning the defaults overwrites the type too; loadDefaults then fills in
    // values for the type being shown.
    const int type = current().type;
    current() = FilterGlassParam::defaults();
    current().type = type;
    GlassRows::loadDefaults(current());
    lastPreviewed().tag = 0;
    selectShownType();
    ShowRows();
    UpdatePreview();
}
