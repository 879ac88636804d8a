#pragma once
// The interlace dialog: the base line and the correction method as radio
// buttons, no defaults button.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterInterlaceDlg : public FilterRecordDialog<QV::FilterInterlaceParam> {
public:
    explicit FilterInterlaceDlg(CWnd* parent = nullptr);
};
