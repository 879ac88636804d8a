#pragma once
// A numeric field shown by a slider and an edit box: the slider's
// notifications store the value and write the edit under the notify guard;
// the edit's changes convert, bring into range, store, move the slider and
// preview.
#include <cstdint>
#include <functional>

#include <windows.h>

class CFilterDialog;
class FilterSlider;

// What a slider's notification asks of a dialog that keeps its own
// fields: store the new position (and write the edit), also preview (a key
// moved the thumb without a press), preview only (a click or drag ended),
// or nothing.
enum class SliderStep { Store, StoreAndPreview, Preview, Ignore };
SliderStep sliderStep(UINT code, int dragThumb);

class SliderEditPair {
public:
    enum class Rule { Clamp, Wrap };

    SliderEditPair(int sliderId, int editId, int editLimit, int32_t* field, int32_t low, int32_t high,
                   Rule rule = Rule::Clamp);

    // Range, position, edit limit and text from the field.
    void init(CFilterDialog& dialog, FilterSlider& slider);
    // The field's value into the slider, then the edit (whose change
    // handler previews).
    void refresh(CFilterDialog& dialog, FilterSlider& slider);
    // True when the notification is this pair's.
    bool onNotify(CFilterDialog& dialog, FilterSlider& slider, const NMHDR* hdr, const std::function<void()>& preview);
    bool onEditChange(CFilterDialog& dialog, FilterSlider& slider, UINT id, const std::function<void()>& preview);

    int32_t bring(int32_t value) const;

    int sliderId, editId, editLimit;
    int32_t* field;
    int32_t low, high;
    Rule rule;
    // The dialogs that preview from the edit handler.
    bool previewFromEdit = true;
};
