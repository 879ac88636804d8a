#pragma once
// A plain per-pixel gradation, written straight from the rules, that the
// evaluators and the renders are compared with.
#include <cstdint>
#include <vector>

#include "generators/gradation/ToolGradation.h"

namespace QV::test {

struct RefStop {
    int r, g, b, pos;
};

// The colour of (x, y) for a type over a w × h area; `noiseDraw` is the
// pixel's random number for the noise type.
GradationRgb referenceColour(int type, const std::vector<RefStop>& stops, int p1, int p2, int w, int h, int x,
                             int y, int noiseDraw);

} // namespace QV::test
