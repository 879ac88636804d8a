/*
 * Binds two pairs of radio buttons to the base line and method fields of the interlace record.
 */
#include "filters/dialogs/tone/FilterInterlaceDlg.h"

using QV::FilterInterlaceParam;

FilterInterlaceDlg::FilterInterlaceDlg(CWnd* parent) : FilterRecordDialog(IDD_FILTER_INTERLACE, parent, false)
{
    useRadios({{{IDC_INTERLACE_EVEN, IDC_INTERLACE_ODD}, &current().baseLine},
               {{IDC_INTERLACE_AVERAGE, IDC_INTERLACE_COPY}, &current().method}});
}
