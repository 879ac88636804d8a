#pragma once
// What the command panel tells the rest of the program: its boxes (tool
// box, pen box, colour box) and every view. The window half of the panel
// implements it; tests record it.
#include "engine/tiles/Color16.h"

namespace QV {
class FBitmap;
}
namespace tvcolor {
class CColorToneGrad;
}

class PanelEvents {
public:
    virtual ~PanelEvents() = default;
    // The tool box and the pen box learn the new tool (in that order).
    virtual void toolBoxTool(int tool) { (void)tool; }
    virtual void penBoxTool(int tool) { (void)tool; }
    // The colour box and the tool box's active swatch show a new drawing colour.
    virtual void drawColorShown(const QV::Color16& colour) { (void)colour; }
    // The colour box's shown tab: 0-2 the colour pages, 3 gradient, 4 texture.
    virtual int colorBoxTab() { return 0; }
    // The tool box's tone box shows the new tone source.
    virtual void toneGradientShown(const tvcolor::CColorToneGrad& tone) { (void)tone; }
    virtual void toneTextureShown(const QV::FBitmap* image) { (void)image; }
    // Every view of every open document learns the path mode.
    virtual void pathModeChanged(int pathMode) { (void)pathMode; }
};
