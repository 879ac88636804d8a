#include "filters/dialogs/model/PercentScale.h"

#include <algorithm>

namespace QV::PercentScale {

int32_t toPercent(int32_t steps)
{
    const double v = steps * 0.390625;
    return static_cast<int32_t>(steps >= 0 ? v + 0.5 : v - 0.5);
}

int32_t toSteps(int32_t percent)
{
    const int32_t t = std::clamp(percent, -100, 100);
    // The factor is a single, so 100 gives 256 and 50 gives 128.
    const double v = t * static_cast<double>(2.56f);
    return static_cast<int32_t>(t >= 0 ? v + 0.5 : v - 0.5);
}

} // namespace QV::PercentScale
