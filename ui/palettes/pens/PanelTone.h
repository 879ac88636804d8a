#pragma once
// A tone gradient description as the panel's tone source: the tool box
// shows it, and the panel's tone gradient takes its ramp and shape.
#include "ui/color/model/ColorSource.h"

class CmdPanelTools;

namespace pens {

void setPanelToneGradient(CmdPanelTools& tools, const tvcolor::CColorToneGrad& tone);

} // namespace pens
