#pragma once
// The displayed colour at a screen point, for the eyedroppers of the hue
// and specified-colour dialogs. The program installs its active view's
// colour; without one (or outside the view) the answer is black.
#include <cstdint>
#include <functional>

using ScreenColourSource = std::function<uint32_t(int screenX, int screenY)>;

void setScreenColourSource(ScreenColourSource source);
// 0x00BBGGRR.
uint32_t pickScreenColour(int screenX, int screenY);
