#pragma once
// A filter dialog that keeps the command panel's drawing and background
// colours of the moment its command was made, both opaque; the dialog
// writes them into its record as it needs.
#include "engine/tiles/Color16.h"

template <class Base>
class PanelColoursDialog : public Base {
public:
    using Base::Base;

    void SetPanelColors(const QV::Color16& draw, const QV::Color16& back) override
    {
        drawColour = QV::Color16(draw.r, draw.g, draw.b, 0xFFFF);
        backColour = QV::Color16(back.r, back.g, back.b, 0xFFFF);
    }

    QV::Color16 drawColour{0, 0, 0, 0xFFFF};
    QV::Color16 backColour{0, 0, 0, 0xFFFF};
};
