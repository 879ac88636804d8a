#pragma once
// A filter dialog whose numeric fields are slider and edit pairs: it binds
// the sliders, fills the pairs when the dialog opens, hands each slider
// and edit notification to its pair and shows the defaults in them and in
// the buttons. A dialog names its pairs once, in its constructor, and adds
// only what its other controls need.
#include <initializer_list>
#include <vector>

#include "filters/dialogs/FilterRecordDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/SliderEditPair.h"

template <class Record>
class SliderPairsDialog : public FilterRecordDialog<Record> {
public:
    using FilterRecordDialog<Record>::FilterRecordDialog;

    void DoDataExchange(CDataExchange* dx) override
    {
        CFilterDialog::DoDataExchange(dx);
        for (const Field& f : fields_)
            f.slider->bind(dx, f.pair->sliderId);
    }
    bool OnInitDialog() override
    {
        CFilterDialog::OnInitDialog();
        initPairs();
        return true;
    }

protected:
    struct Field {
        FilterSlider* slider;
        SliderEditPair* pair;
    };
    // The pairs, in the order they are filled and refreshed.
    void usePairs(std::initializer_list<Field> fields) { fields_.assign(fields); }

    // Range, position, limit and text of every pair, from the record.
    // Writing an edit runs its change handler, which brings a stored value
    // into range.
    void initPairs()
    {
        for (const Field& f : fields_)
            f.pair->init(*this, *f.slider);
    }
    void refreshPairs()
    {
        for (const Field& f : fields_)
            f.pair->refresh(*this, *f.slider);
    }
    // The pair whose edit changed, or null when the edit is none of them.
    SliderEditPair* editPair(UINT id)
    {
        for (const Field& f : fields_)
            if (f.pair->onEditChange(*this, *f.slider, id, [this] { this->UpdatePreview(); }))
                return f.pair;
        return nullptr;
    }

    bool OnSliderNotify(const NMHDR* hdr) override
    {
        for (const Field& f : fields_)
            if (f.pair->onNotify(*this, *f.slider, hdr, [this] { this->UpdatePreview(); }))
                return true;
        return false;
    }
    void OnEditChanged(UINT id) override { editPair(id); }
    // The record's defaults, shown in the pairs, whose edits preview, and
    // in the buttons.
    void OnDefaults() override
    {
        this->current() = Record::defaults();
        this->lastPreviewed().tag = 0;
        refreshPairs();
        this->showChoices();
    }

private:
    std::vector<Field> fields_;
};
