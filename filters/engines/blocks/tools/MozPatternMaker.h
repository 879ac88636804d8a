#pragma once
// The pieces of the shipped mosaic patterns, as code: each pattern is a
// periodic tiling of the plane cut to one repeat of the engine's grid.
#include <cstdint>
#include <vector>

#include "filters/engines/blocks/MozPatternFile.h"

namespace QV::mozmaker {

// The patterns of the polygon file (flat pieces) and of the gradation file
// (pieces with a shade).
std::vector<MozPattern> polygonPatterns();
std::vector<MozPattern> gradationPatterns();
// A pattern file's bytes.
std::vector<uint8_t> fileBytes(const std::vector<MozPattern>& patterns, bool withShade);

} // namespace QV::mozmaker
