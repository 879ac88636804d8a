#pragma once
// Colour patches: the framed colour of the pickers (current, history) and
// the tool box's overlapping drawing and background swatches.
#include <cstdint>
#include <functional>

#include "engine/tiles/Color16.h"
#include "framework/Controls.h"

class CColorDispFrame : public CStatic {
    FW_MESSAGE_MAP(CColorDispFrame, CStatic);

public:
    CColorDispFrame() = default;
    explicit CColorDispFrame(const QV::Color16& initial) : colour(initial) {}

    // Fills the client area with the colour as the screen shows it (through
    // the display mapping); without a context through a client context.
    void DrawColor(CDC* dc = nullptr);
    // The low 16 bits of each; opaque; repaints at once.
    void SetColor(int32_t red, int32_t green, int32_t blue);
    void SetColor(const int32_t rgb[3]) { SetColor(rgb[0], rgb[1], rgb[2]); }
    // The screen colour DrawColor fills with.
    uint32_t ShownColour() const;

    void OnPaint();

    QV::Color16 colour{0, 0, 0, 0xFFFF};
};

// A tool-box swatch: a click raises it over its sibling and tells the tool
// box which one is active (0 drawing, 1 background); a double click asks
// for a new colour of it.
class CSwatchView : public CColorDispFrame {
    FW_MESSAGE_MAP(CSwatchView, CColorDispFrame);

public:
    CSwatchView(const QV::Color16& initial, int which) : CColorDispFrame(initial), which_(which) {}
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);

    // The tool box's swatch choice.
    std::function<void(int which)> selectSwatch;
    // The tool box's colour choice for the swatch.
    std::function<void(int which)> chooseColour;

private:
    int which_;
};

class CForeColorView : public CSwatchView {
public:
    CForeColorView() : CSwatchView(QV::Color16(0, 0, 0, 0xFFFF), 0) {}
};

class CBackColorView : public CSwatchView {
public:
    CBackColorView() : CSwatchView(QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 1) {}
};
