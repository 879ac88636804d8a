#pragma once
// The colour of an iteration count, by one of ten colourings; some also
// depend on the pixel's place in the image.
#include <cstdint>

#include "generators/fractal/FractalParams.h"

namespace QV {

struct FractalRgb {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const FractalRgb&) const = default;
};

class FractalColour {
public:
    FractalColour(int colouring, int colourStep, int maxIterations, const FractalColours& colours);

    FractalRgb at(int column, int row, int width, int height, int count) const;

    // A hue in degrees (wrapped into [0, 360)), saturation and value in
    // percent, by the six-sector rule. Without `rounded` the sector's
    // components are taken as they are (truncated).
    static FractalRgb fromHsv(float hue, float saturation, float value, bool rounded = true);

private:
    int colouring_;
    int step_;
    int max_;
    FractalColours colours_;
};

} // namespace QV
