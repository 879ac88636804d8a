#pragma once
// The program's owner-drawn spin button on an up-down window: up arrow,
// drag handle and down arrow. Owners set the members directly; the value is
// written into the buddy as text and every change reaches the parent as a
// SpinNotify.
#include "framework/Controls.h"
#include "ui/controls/SpinParts.h"

struct SpinNotify {
    NMHDR hdr;
    int32_t value;
    int32_t rangeMin;
    int32_t rangeMax;
    int32_t lineSize;
    int32_t pageSize;
};

class FCustomSpin : public CSpinButtonCtrl, public SpinState {
    FW_MESSAGE_MAP(FCustomSpin, CSpinButtonCtrl);

public:
    static constexpr UINT_PTR kRepeatTimer = 0;
    static constexpr UINT kRepeatPeriod = 50;
    static constexpr UINT kHandleCursor = 392;

    FCustomSpin() = default;
    ~FCustomSpin() override;

    void SetPressedPart(int part);
    // Stores the value within the range, writes the buddy and repaints,
    // without a notification.
    void SetPos(int value);
    void UpdateBuddy();
    void Notify(UINT code);
    SpinParts GetParts(const CRect& client) const;
    void DrawButton(CDC* dc, const CRect& r, bool sunken);
    void Paint(CDC* dc, const CRect& client);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnTimer(UINT_PTR id);
};
