/*
 * Converts between slider positions and blur radii along one curve of straight pieces: half steps
 * from 2, whole steps from 10 and, on the wide scale, double steps from 50. Both directions rely
 * on the same break points, so a change to one needs the matching change in the other.
 */
#include "filters/dialogs/model/RadiusScale.h"

#include <cmath>
#include <cstdio>

namespace QV::RadiusScale {

int lastPosition(Scale s) { return s == Scale::Wide ? 81 : 56; }

// Position 15 gives 9.5, 16 gives 10, 55 gives 49 and 56 gives 50; on the wide scale 81 gives 100.
// The position itself is not limited here.
double toRadius(int p, Scale s)
{
    if (p < 16)
        return 2.0 + 0.5 * p;
    if (p < 56)
        return p - 16 + 10.0;
    if (s == Scale::Narrow)
        return 50.0;
    return 50.0 + 2.0 * (p - 56);
}

double toPosition(double r, Scale s)
{
    if (!(r >= 2.0))   // NaN included
        return 0.0;
    if (r < 10.0)
        return (r - 2.0) * 2.0;
    if (r < 50.0)
        return r - 10.0 + 16.0;
    if (s == Scale::Narrow)
        return 56.0;
    if (r <= 100.0)
        return 56.0 + 0.5 * (r - 50.0);
    return 81.0;
}

// A radius between two steps falls to the lower one: 9.75 maps to 15.5, so the slider stands at
// 15, which is 9.5.
int sliderPosition(double radius, Scale s) { return static_cast<int>(toPosition(radius, s)); }

std::string oneDecimal(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // Tenths fit a long long far beyond any radius; a float times ten is exact in a double.
    const double limit = 1e15;
    // 2.25 becomes 22.5 tenths, rounds to 23 and prints as 2.3. The sign is taken after rounding,
    // so -0.04 prints as 0.0.
    const double tenths = std::round(std::fmax(-limit, std::fmin(limit, value * 10.0)));
    const long long n = static_cast<long long>(tenths);
    const long long a = n < 0 ? -n : n;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld.%lld", n < 0 ? "-" : "", a / 10, a % 10);
    return text;
}

} // namespace QV::RadiusScale
