#pragma once
// The maximum and minimum filters' plain rule: a scatter over the whole
// image. It runs per pixel and per square, so it is compiled optimised.
#include <cstdint>
#include <vector>

#include "EngineFixtures.h"

namespace QV::filtertest {

// Every covered pixel writes its value into its square where that value is
// more extreme.
Planes scatterReference(const Planes& src, const std::vector<uint16_t>& cov, bool maximum, int r);

} // namespace QV::filtertest
