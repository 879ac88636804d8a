#pragma once
// A plain renderer of the 3D mapping tool for the tests: every rule written
// out once more in its own words, the faces drawn straight from the
// scanner's callbacks into one whole buffer.
#include <cstdint>
#include <vector>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV::reference {

// The model's shape, as set up, into a zeroed outWidth x outHeight buffer.
std::vector<uint8_t> render(const Tool3DMapping& model);

// The sampling rules on their own.
Rgba fetch(const Tool3DMapping& m, float x, float y, bool faceRule, float u, float v);
Rgba bilinear(const Tool3DMapping& m, float x, float y, bool faceRule, float u, float v);
void tileCoords(const Tool3DMapping& m, float u, float v, float& tu, float& tv, float& x, float& y);

} // namespace QV::reference
