#pragma once
// The scratch-noise removal dialog: the direction's radio buttons and the
// correction check box, no defaults button.
#include "resources/FilterDialogIds.h"
#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/model/ToneRecords.h"

class FilterScratchnoiseDlg : public FilterRecordDialog<QV::FilterScratchnoiseParam> {
public:
    explicit FilterScratchnoiseDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
};
