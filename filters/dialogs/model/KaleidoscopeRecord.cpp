#include "filters/dialogs/model/KaleidoscopeRecord.h"

#include <cmath>

namespace QV::KaleidoscopeRecord {

int32_t rotationFor(float angle)
{
    // Reduced into -360..360 first, which leaves every dialog angle as it
    // is and keeps the truncation in range.
    const double reduced = std::isfinite(angle) ? std::fmod(static_cast<double>(angle), 360.0) : 0.0;
    int32_t r = static_cast<int32_t>(reduced);
    for (int i = 0; i < 2 && r < 0; ++i)
        r += 360;
    if (r >= 360)
        r -= 360;
    return r;
}

} // namespace QV::KaleidoscopeRecord
