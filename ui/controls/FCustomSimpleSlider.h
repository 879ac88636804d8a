#pragma once
// The program's owner-drawn slider on a trackbar window: a thin groove with
// one to three arrow thumbs. Owners set the members directly and repaint
// with RedrawPart; every change reaches the parent as a SliderNotify.
#include "framework/Controls.h"
#include "ui/controls/SliderLayout.h"
#include "ui/controls/SliderNotify.h"

class FCustomSimpleSlider : public CSliderCtrl, public SliderState {
    FW_MESSAGE_MAP(FCustomSimpleSlider, CSliderCtrl);

public:
    FCustomSimpleSlider() = default;
    ~FCustomSimpleSlider() override;

    // The groove or channel, the thumb strip and the shown thumbs of a client.
    virtual SliderGeometry CalcLayout(const CRect& client) const;
    // Paints the whole control through an off-screen bitmap.
    virtual void Draw(CDC* dc, const CRect& client);

    // Repaints a part (SliderPart): thumbs or the whole control, through
    // the parent so that the old and new thumb areas paint together.
    void RedrawPart(int part);
    // The first thumb moved to `position`, its old and new places repainted.
    void MoveThumb(int position);
    void SetDragThumb(int n);
    // Sends a notification; paintDC and rampRect only with SliderPaintRamp.
    void Notify(UINT code, HDC* paintDC = nullptr, const RECT* rampRect = nullptr);
    void DrawThumb(CDC* dc, const CRect& strip, int index, bool vertical);
    void DrawDisabled(CDC* dc, const CRect& client);
    bool IsVertical() const;
    // The rectangle of a part in the slider's client coordinates; empty for none.
    CRect PartRect(int part) const;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* wnd);

protected:
    // Ticks: solid or dotted pen, and the middle as the class places it.
    virtual bool TicksAlwaysSolid() const { return false; }
    virtual int MiddleOf(int a, int b) const { return (a + b) / 2; }
    // What goes over the body and under the thumbs in the off-screen
    // picture `mem`; `screen` is the control's own context.
    virtual void PaintOverBody(HDC mem, HDC screen, const SliderGeometry& g)
    {
        (void)mem;
        (void)screen;
        (void)g;
    }
    void PaintBody(CDC* mem, const CRect& client, const SliderGeometry& g);
};
