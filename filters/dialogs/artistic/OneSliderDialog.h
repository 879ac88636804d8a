#pragma once
// The dialogs of one numeric field: a slider, its edit box, the preview
// check box and the defaults button, previewing at once.
#include <cstdint>

#include "filters/dialogs/SliderPairsDialog.h"

template <class Record, int SliderId, int EditId, int EditLimit, int32_t Record::*Field>
class OneSliderDialog : public SliderPairsDialog<Record> {
public:
    OneSliderDialog(UINT templateId, CWnd* parent)
        : SliderPairsDialog<Record>(templateId, parent, false),
          pair(SliderId, EditId, EditLimit, &(FilterRecordDialog<Record>::current().*Field), Record::kMin,
               Record::kMax)
    {
        this->usePairs({{&slider, &pair}});
    }

    FilterSlider slider;
    SliderEditPair pair;
};
