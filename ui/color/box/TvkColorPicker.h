#pragma once
// The picker page of the colour box: the shared picker with ten used
// colours and a button that registers the colour as a swatch. Every change
// the user makes becomes the panel's drawing colour at once.
#include <functional>

#include "ui/color/box/ColorPickerBase.h"

class CmdPanelTools;
class TvkColorSample;

class TvkColorPicker : public ColorPickerBase {
    FW_MESSAGE_MAP(TvkColorPicker, ColorPickerBase);

public:
    static constexpr UINT kTemplate = 135;
    static constexpr UINT IdHistory0 = 1152;
    static constexpr UINT IdRegister = 1169;
    static constexpr UINT IdHistory1 = 1170;   // .. 1178 for entries 1..9
    static constexpr int kRegisterIcon = 453;

    TvkColorPicker() : ColorPickerBase(kTemplate) {}

    bool OnInitDialog() override;

    // The panel picks go to, and the swatch page the register button fills
    // (not owned; either may be null).
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    void SetSamples(TvkColorSample* samples) { samples_ = samples; }

    // A colour set elsewhere (the panel's echo included): ignored during our
    // own changes and when it is the current colour.
    void SetColor(const QV::Color16& colour);
    void Activate() { Picked(); }
    void MarkColorUsed() { model.colourUsed = true; }
    // 0 or 1 sets deepValues, anything else keeps it; rewrites the fields.
    void Refresh(int flag);
    void Reset() { SelectMode(0); }
    // A code outside 0..5 does nothing.
    void RestoreMode(const int32_t* code);

    void OnHistory0() { OnHistorySwatch(IdHistory0); }
    void OnHistorySwatch(UINT id);
    void OnRegisterColor();
    void OnDestroy();
    bool OnPickerTip(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // The string id of a control's tip (HSV mode takes other ids).
    static UINT TipStringOf(int controlId, bool hsv);
    static UINT HistoryId(int k) { return k == 0 ? IdHistory0 : IdHistory1 + UINT(k - 1); }

    // The "Status" value format of 48-bit documents (the program's setting).
    static std::function<int()> valueFormat;
    // Where record 135 goes whenever the mode changes and at the end.
    std::function<void(int code)> storeMode;

    CToolButton registerButton;
    CColorDispFrame historyFrames[tvcolor::PickerModel::kHistory];

protected:
    void Picked() override;
    void PushHistory() override;
    void ModeChanged() override;
    int ValueFormat() const override { return valueFormat ? valueFormat() : 0; }

private:
    CmdPanelTools* tools_ = nullptr;
    TvkColorSample* samples_ = nullptr;
};
