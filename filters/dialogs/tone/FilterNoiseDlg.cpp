/*
 * Adds a list bound to the record's colour to the one-slider dialog.
 */
#include "filters/dialogs/tone/FilterNoiseDlg.h"

FilterNoiseDlg::FilterNoiseDlg(CWnd* parent) : FilterNoiseBase(IDD_FILTER_NOISE, parent)
{
    useLists({{IDC_NOISE_COLOUR, {"ﾓﾉﾄｰﾝ", "ｶﾗｰ", "赤", "黄", "緑", "ｼｱﾝ", "青", "ﾏｾﾞﾝﾀ"}, &current().colour}});
}
