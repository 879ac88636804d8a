#pragma once
// The blurs' plain rule. It is the slowest part of the blur tests, so it
// lives in a source of its own that is compiled with optimisation.
#include <cstdint>
#include <vector>

#include "EngineFixtures.h"

namespace QV::filtertest {

enum class Blur { Gauss, EdgeOnly, ExceptEdge, Unsharp };

Planes referenceBlur(const Planes& src, float radius, Blur kind, const std::vector<uint16_t>& selection = {});

} // namespace QV::filtertest
