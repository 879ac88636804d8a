#pragma once
// Pixel and millimetre sizes of the size dialogs. Millimetre values are
// kept as floats; each formula is evaluated in double and then stored.
#include <cstdint>

namespace sizeunits {

constexpr int kUnitPixels = 0;
constexpr int kUnitMm = 1;
constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 8000;
constexpr int kMinDpi = 1;
constexpr int kMaxDpi = 2880;
constexpr float kMinMm = 0.1f;
// Characters an edit takes in each unit.
constexpr int kPixelChars = 4;
constexpr int kMmChars = 6;

// Millimetres shown for a pixel count.
float pixelsToMm(int pixels, int dpi);
// Pixels for a millimetre value when a unit is switched, the resolution
// changes or the dialog ends with OK (rounded).
int mmToPixels(float mm, int dpi);
// Pixels while a millimetre value is being typed (truncated).
int typedMmToPixels(float mm, int dpi);

int clampPixels(int pixels);
int clampDpi(int dpi);
// Largest millimetre value a resolution allows (8000 pixels).
float maxMm(int dpi);
float clampMm(float mm, int dpi);

// Size in KB at three bytes a pixel (integer division).
int64_t sizeKB(int width, int height);
// The same as the texts show it: at least 1.
int64_t shownSizeKB(int width, int height);

// The new-document size presets: 0 is free, 1..12 fixed sizes.
constexpr int kPresetCount = 13;
// False for free or an index outside the list.
bool presetSize(int preset, int& width, int& height);

} // namespace sizeunits
