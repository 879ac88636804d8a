#pragma once
// The book pages' owner-drawn menu button: a raised frame while the
// pointer is over it, gone within a timer tick after it leaves.
#include "framework/Controls.h"

class CMenuButton : public CButton {
    FW_MESSAGE_MAP(CMenuButton, CButton);

public:
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverPeriod = 100;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnMouseMove(UINT flags, CPoint pt);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);

    int pressed = 0;
    int hover = 0;
};
