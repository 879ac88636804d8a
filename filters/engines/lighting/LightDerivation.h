#pragma once
// The pixel fields of a light for one work size, from its thousandths and
// the placement panel's thumbnail.
#include "filters/engines/lighting/LightSourceParam.h"

namespace QV {

struct LightPanelScale {
    int panelSide = 0;   // S, the panel's inner side
    int reference = 0;   // R, the thumbnail's larger side
    int diagonal = 0;    // D, the thumbnail's diagonal, truncated
    float scale = 1.0f;  // work width / thumbnail width
};

// Sets xPixels .. bandWidthPixels of the record.
void DeriveLight(LightSourceParam& light, const LightPanelScale& panel);

} // namespace QV
