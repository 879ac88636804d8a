#pragma once
// What the fill and border dialogs share: an opacity edit and slider that
// follow each other (0..100), the blend list and the transparency guard,
// over a state record with `opacity`, `blendIndex` and `protect`.
#include <cstdint>

#include "filters/dialogs/FilterSlider.h"
#include "app/shell/dialogs/CStateDlg.h"

// The blend list of the fill and border dialogs, in the order of its indexes.
void fillBlendList(CWnd* dialog, UINT comboId, int selected);
// The opacity field and slider following each other (0..100).
bool opacitySliderMoved(CWnd* dialog, UINT sliderId, UINT editId, const NMHDR* hdr, int32_t& opacity);
void opacityTyped(CWnd* dialog, UINT editId, FilterSlider& slider, int32_t& opacity);

template <class State>
class OpacityBlendDlg : public CStateDlg<State> {
public:
    struct Ids {
        UINT slider, opacity, blend, protect;
    };

    OpacityBlendDlg(UINT templateId, CWnd* parent, Ids ids) : CStateDlg<State>(templateId, parent), ids_(ids) {}

    void OnOpacityChanged()
    {
        if (slider.bound())
            opacityTyped(this, ids_.opacity, slider, this->state.opacity);
    }
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (opacitySliderMoved(this, ids_.slider, ids_.opacity, hdr, this->state.opacity))
            return false;
        return CTarvDialog::OnNotify(wp, lp, result);
    }

    FilterSlider slider;

protected:
    void bindSlider(CDataExchange* dx)
    {
        if (!slider.bound())
            slider.bind(dx, ids_.slider);
    }
    // The opacity into the slider and its edit.
    void showOpacity()
    {
        slider.setRange(0, 100);
        slider.setPos(this->state.opacity);
        slider.control.RedrawPart(SliderPartThumb0Mark);
        slider.control.RedrawPart(SliderPartThumb0);
        ::SetDlgItemInt(this->m_hWnd, ids_.opacity, UINT(this->state.opacity), FALSE);
    }
    void showBlend()
    {
        fillBlendList(this, ids_.blend, this->state.blendIndex);
        ::CheckDlgButton(this->m_hWnd, ids_.protect, this->state.protect ? BST_CHECKED : BST_UNCHECKED);
    }
    void takeOpacity() { this->state.opacity = slider.pos(); }
    void takeBlend()
    {
        const int blend = int(::SendDlgItemMessageA(this->m_hWnd, ids_.blend, CB_GETCURSEL, 0, 0));
        this->state.blendIndex = blend >= 0 && blend < 16 ? blend : 0;
        this->state.protect = ::IsDlgButtonChecked(this->m_hWnd, ids_.protect) != BST_UNCHECKED ? 1 : 0;
    }

private:
    Ids ids_;
};
