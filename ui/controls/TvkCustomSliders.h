#pragma once
// The sliders of the floating boxes: after a click the keyboard focus and
// the activation go back to the main window.
#include "ui/controls/FCustomColorSlider.h"
#include "ui/controls/PaletteSlider.h"

class TvkCustomSimpleSlider : public PaletteSlider<FCustomSimpleSlider> {};

class TvkCustomColorSlider : public PaletteSlider<FCustomColorSlider> {};
