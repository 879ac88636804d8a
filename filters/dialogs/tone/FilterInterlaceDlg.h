#pragma once
// The interlace dialog: the base line and the correction method as radio
// buttons, no defaults button.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterInterlaceDlg : public FilterRecordDialog<QV::FilterInterlaceParam> {
    FW_MESSAGE_MAP(FilterInterlaceDlg, FilterRecordDialog<QV::FilterInterlaceParam>);

public:
    explicit FilterInterlaceDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnEven() { set(&QV::FilterInterlaceParam::baseLine, 0); }
    void OnOdd() { set(&QV::FilterInterlaceParam::baseLine, 1); }
    void OnAverage() { set(&QV::FilterInterlaceParam::method, 0); }
    void OnCopy() { set(&QV::FilterInterlaceParam::method, 1); }

private:
    void set(int32_t QV::FilterInterlaceParam::*field, int32_t value);
};
