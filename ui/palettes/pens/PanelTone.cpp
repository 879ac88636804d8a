/*
 * Announces a tone gradient to listeners, then gives the panel its ramp and shape.
 */
#include "ui/palettes/pens/PanelTone.h"

#include "ui/palettes/CmdPanelTools.h"

namespace pens {

void setPanelToneGradient(CmdPanelTools& tools, const tvcolor::CColorToneGrad& tone)
{
    tools.Events().toneGradientShown(tone);
    tools.SetToneGradientNode(tone.makeRamp(512), tone.g.shape);
}

} // namespace pens
