#pragma once
// The curved-surface dialog's sketch area: the sunken frame, and inside it
// the current sub-type's lines drawn through an off-screen bitmap.
#include "filters/dialogs/model/CurveSketch.h"
#include "framework/Wnd.h"

class CDC;

class CurveSketchView : public CWnd {
    FW_MESSAGE_MAP(CurveSketchView, CWnd);

public:
    CurveSketchView() = default;
    ~CurveSketchView() override;

    // Takes the area's size and makes the bitmap; drawing before this
    // does nothing.
    void prepare();
    void release();
    // Draws a sketch now and keeps it for later paints.
    void show(const QV::CurveSketch::Drawing& drawing);
    bool prepared() const { return prepared_; }
    bool hasBitmap() const { return bitmap_ != nullptr; }

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

    int width = 0, height = 0;
    QV::CurveSketch::Drawing drawing;

private:
    void render(HDC dc) const;
    void paintInto(HDC windowDc) const;

    HBITMAP bitmap_ = nullptr;
    bool prepared_ = false;
};
