#pragma once
// The brush page's preview: the current brush at up to 44 pixels with the
// transform overlay whose handles change the aspect and the angle. A press
// away from the handles drags the brush out towards the list.
#include "framework/Controls.h"
#include "ui/palettes/brushes/BrushOverlay.h"

class CBrushListView;

class CBrushView : public CStatic {
    FW_MESSAGE_MAP(CBrushView, CStatic);

public:
    ~CBrushView() override;

    void SetBrush(float diameter, float density, float aspect, float angle);
    void SetShowTransform(bool show);
    bool ShowTransform() const { return showOverlay != 0; }
    void DrawPreview(HDC dc, bool withNumber = true);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);

    // The page's mode and list, read while tracking.
    bool lineMode = false;
    CBrushListView* list = nullptr;

    float diameter = 16, density = 50, aspect = 100, angle = 0;
    int tracking = 0;
    int dragOut = 0;
    int handle = 0;   // 0 rotation, 1 aspect
    int showOverlay = 1;
    brushes::TransformOverlay overlay;

private:
    void NotifyList(UINT code);
    HBITMAP preview_ = nullptr;
};
