#pragma once
// What the fill and border dialogs share: a list of choices, an opacity
// edit and slider that follow each other (0..100), the blend list and the
// transparency guard, over a state record with `opacity`, `blendIndex` and
// `protect`.
#include <cstdint>
#include <span>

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
    // The dialog's own list: its texts, and the state's field of the index.
    struct Choice {
        UINT list;
        std::span<const char* const> texts;
        int32_t State::*field;
    };

    OpacityBlendDlg(UINT templateId, CWnd* parent, Ids ids, Choice choice)
        : CStateDlg<State>(templateId, parent), ids_(ids), choice_(choice)
    {
    }

    void DoDataExchange(CDataExchange* dx) override
    {
        CTarvDialog::DoDataExchange(dx);
        if (!slider.bound())
            slider.bind(dx, ids_.slider);
    }
    bool OnInitDialog() override
    {
        CTarvDialog::OnInitDialog();
        showOpacity();
        HWND list = ::GetDlgItem(this->m_hWnd, int(choice_.list));
        ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
        for (const char* t : choice_.texts)
            ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        ::SendMessageA(list, CB_SETCURSEL, WPARAM(this->state.*choice_.field), 0);
        showBlend();
        return true;
    }
    void OnOK() override
    {
        this->state.opacity = slider.pos();
        // Anything but one of the list's choices is its first.
        const int chosen = int(::SendDlgItemMessageA(this->m_hWnd, int(choice_.list), CB_GETCURSEL, 0, 0));
        this->state.*choice_.field = chosen >= 0 && chosen < int(choice_.texts.size()) ? chosen : 0;
        takeBlend();
        CTarvDialog::OnOK();
    }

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

private:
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
    void takeBlend()
    {
        const int blend = int(::SendDlgItemMessageA(this->m_hWnd, ids_.blend, CB_GETCURSEL, 0, 0));
        this->state.blendIndex = blend >= 0 && blend < 16 ? blend : 0;
        this->state.protect = ::IsDlgButtonChecked(this->m_hWnd, ids_.protect) != BST_UNCHECKED ? 1 : 0;
    }

    Ids ids_;
    Choice choice_;
};
