#pragma once
// The pickers' colour field: two components of the colour along the axes,
// the third held by the mode, with a ring at the colour. A press or drag
// picks and tells the parent (WM_NOTIFY, code 0); the release of a press in
// the field records the colour step while the recorder records.
#include <windows.h>

#include "framework/Controls.h"
#include "ui/color/model/ColorField.h"
#include "ui/color/model/PickerColor.h"

class CColorView : public CStatic {
    FW_MESSAGE_MAP(CColorView, CStatic);

public:
    CColorView() = default;
    ~CColorView() override;
    CColorView(const CColorView&) = delete;
    CColorView& operator=(const CColorView&) = delete;

    // Render with a rebuilt picture (display settings changed).
    void Redraw(CDC* dc = nullptr) { Render(dc, true); }
    void Render(CDC* dc, bool rebuild);
    // -1 (or mode 0) leaves a member; then renders with a rebuilt picture.
    void SetValues(int red, int green, int blue, int hue, int saturation, int value, int newMode);
    // Takes the point's axis components and tells the parent.
    void PickAt(int x, int y);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);

    // The picture's bits (bottom-up, 24-bit) for the tests; null before the first render.
    const uint8_t* ImageBits() const { return bits_; }

    int mode = tvcolor::FieldRed;
    tvcolor::PickerColor colour;
    int dragging = 0;

private:
    void BuildImage();
    void DrawMark(HDC dc, const RECT& client) const;

    HBITMAP image_ = nullptr;
    uint8_t* bits_ = nullptr;
    int imageMode_ = 0;
};
