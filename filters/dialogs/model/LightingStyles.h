#pragma once
// The nine ready-made light arrangements of the lighting dialog.
#include <cstdint>

#include "filters/dialogs/model/LightingBlock.h"
#include "filters/engines/lighting/LightDerivation.h"

namespace QV::LightingStyles {

inline constexpr int kCount = 9;

// The combo box's names, in style order.
const char* name(int style);

// Rebuilds the list and the ambient of the block from the style: the
// placeholder, the lights derived for the panel, the ambient carrying the
// last light's derived fields. False (block unchanged) for a style
// outside 0..8.
bool apply(int style, const LightPanelScale& panel, FilterLightingParam& block);

} // namespace QV::LightingStyles
