/*
 * Edits an outline extraction record whose method is picked from a list.
 */
#include "filters/dialogs/tone/FilterOutlineSamplingDlg.h"

FilterOutlineSamplingDlg::FilterOutlineSamplingDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_OUTLINESAMPLING, parent, false)
{
    useLists({{IDC_OUTLINESAMPLING_METHOD,
               {"ﾀｲﾌﾟ1", "ﾀｲﾌﾟ2", "ﾀｲﾌﾟ3", "ﾀｲﾌﾟ4", "ﾀｲﾌﾟ5", "ﾀｲﾌﾟ6"},
               &current().method}});
}

void FilterOutlineSamplingDlg::OnDefaults()
{
    // The record is replaced before the list and the preview are brought up to date from it.
    current() = QV::FilterOutlineSamplingParam::defaults();
    showChoices();
    UpdatePreview();
}
