#pragma once
// A document window inside the main frame, with its two rulers.
#include "framework/Frame.h"
#include "ui/controls/GaugeBars.h"

class CTarvChildFrame : public CMDIChildWnd {
    FW_MESSAGE_MAP(CTarvChildFrame, CMDIChildWnd);

public:
    CTarvChildFrame();

    enum : UINT { kGaugeVId = 112, kGaugeHId = 114 };

    int OnCreate(LPCREATESTRUCTA cs);
    void OnToggleRulers();
    void OnUpdateToggleRulers(CCmdUI* ui);
    void OnShowGauge(UINT id);
    void OnUpdateShowGauge(CCmdUI* ui);
    // Moves both rulers' markers to the pointer while the rulers are shown.
    void TrackRulerMarkers();
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);

    bool RulersShown() const { return rulersShown_ != 0; }
    CGaugeH& GaugeH() { return gaugeH_; }
    CGaugeV& GaugeV() { return gaugeV_; }

private:
    int rulersShown_ = 0;
    CGaugeV gaugeV_;
    CGaugeH gaugeH_;
    // A menu was open at the last selection: the closing one goes on too.
    static bool menuOpen_;
};
