/*
 * Keeps an integer field, a slider and an edit box in step. Slider notifications write the field
 * and then the edit, whose change notification re-enters through onEditChange; dialog.notifyGuard
 * tells that nested call whether to preview. Values entering the field here pass through bring
 * first.
 */
#include "filters/dialogs/SliderEditPair.h"

#include "filters/dialogs/CFilterDialog.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/model/DialogNumbers.h"

// The field pointer is borrowed and must stay valid as long as the pair is used.
SliderEditPair::SliderEditPair(int s, int e, int limit, int32_t* f, int32_t lo, int32_t hi, Rule r)
    : sliderId(s), editId(e), editLimit(limit), field(f), low(lo), high(hi), rule(r)
{
}

SliderStep sliderStep(UINT code, int dragThumb)
{
    switch (code) {
    case SliderChannelUp:
    case SliderChannelDown:
    case SliderPressed:
    case SliderDragStep:
        return SliderStep::Store;
    case SliderValueChanged:
        // A dragThumb of 0 means no thumb is held, so no SliderEnded is awaited to preview the
        // change.
        return dragThumb == 0 ? SliderStep::StoreAndPreview : SliderStep::Store;
    case SliderEnded:
        return SliderStep::Preview;
    default:
        return SliderStep::Ignore;
    }
}

int32_t SliderEditPair::bring(int32_t v) const
{
    // With high below low the span could be 0 and the remainder undefined, so such ranges go to
    // clamp.
    if (rule == Rule::Wrap && high > low) {
        // 64-bit, because the span of a full int32_t range does not fit in 32 bits.
        const int64_t span = int64_t(high) - low + 1;
        int64_t m = (int64_t(v) - low) % span;
        // The remainder keeps the sign of the dividend: in 0 to 359, -30 gives -30 and becomes
        // 330, while 725 gives 5.
        if (m < 0)
            m += span;
        return int32_t(low + m);
    }
    return QV::DialogNumbers::clamp(v, low, high);
}

void SliderEditPair::init(CFilterDialog& dialog, FilterSlider& slider)
{
    // The range goes first, as setPos clamps against the control.
    slider.setRange(low, high);
    slider.setPos(bring(*field));
    ::SendDlgItemMessageA(dialog.m_hWnd, editId, EM_LIMITTEXT, WPARAM(editLimit), 0);
    setDlgItemNumber(&dialog, editId, *field);
}

void SliderEditPair::refresh(CFilterDialog& dialog, FilterSlider& slider)
{
    slider.setPos(bring(*field));
    setDlgItemNumber(&dialog, editId, *field);
}

bool SliderEditPair::onNotify(CFilterDialog& dialog, FilterSlider& slider, const NMHDR* hdr,
                              const std::function<void()>& preview)
{
    UINT code;
    int value;
    if (!hdr || int(hdr->idFrom) != sliderId || !FilterSlider::read(hdr, code, value))
        return false;
    // An edit sends its change notification while its text is being set, so onEditChange runs
    // inside the calls below; 1 makes it store without previewing.
    dialog.notifyGuard = 1;
    switch (code) {
    case SliderChannelUp:
    case SliderChannelDown:
    case SliderPressed:
    case SliderDragStep:
        *field = bring(value);
        setDlgItemNumber(&dialog, editId, *field);
        break;
    case SliderValueChanged:
        *field = bring(value);
        setDlgItemNumber(&dialog, editId, *field);
        // A key moves the slider without a press: the change is finished.
        if (slider.control.dragThumb == 0) {
            // Lowered first, so edit changes made during the preview are not taken for the
            // slider's own.
            dialog.notifyGuard = 0;
            preview();
        }
        break;
    case SliderEnded:
        if (previewFromEdit) {
            // Any value but 1 lets onEditChange preview, so rewriting the edit triggers the final
            // preview and no direct call is needed.
            dialog.notifyGuard = 2;
            *field = bring(value);
            setDlgItemNumber(&dialog, editId, *field);
        } else {
            preview();
        }
        break;
    default:
        break;
    }
    dialog.notifyGuard = 0;
    return true;
}

bool SliderEditPair::onEditChange(CFilterDialog& dialog, FilterSlider& slider, UINT id,
                                  const std::function<void()>& preview)
{
    if (int(id) != editId)
        return false;
    *field = bring(getDlgItemNumber(&dialog, editId));
    // The edit's text is left alone so typing is not disturbed: with Clamp and 0 to 100, typing
    // 500 stores 100 and moves the thumb there while the box still shows 500.
    slider.setPos(*field);
    if (dialog.notifyGuard != 1)
        preview();
    return true;
}
