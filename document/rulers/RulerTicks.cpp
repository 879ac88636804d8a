#include "document/rulers/RulerTicks.h"

#include <algorithm>
#include <cmath>

namespace ruler {

namespace {
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

int magOf(const Scale& s)
{
    return std::max(s.magnification, 1);
}

int resolutionOf(const Scale& s)
{
    return s.resolution > 0 ? s.resolution : 72;
}

bool millimetres(const Scale& s)
{
    return s.unit == int(Unit::Millimetres);
}
} // namespace

bool isReduced(const Scale& s)
{
    return magOf(s) == 1 && s.reductionOrPhase >= 2;
}

Intervals intervalsFor(const Scale& s)
{
    const int r = s.reductionOrPhase, m = magOf(s);
    if (isReduced(s)) {
        if (millimetres(s)) {
            if (r == 2)
                return {5, 10, 50};
            if (r <= 5)
                return {10, 50, 100};
            if (r <= 9)
                return {50, 100, 200};
            return {50, 100, 500};
        }
        if (r == 2)
            return {10, 50, 100};
        if (r <= 4)
            return {20, 100, 200};
        if (r == 5)
            return {50, 100, 200};
        if (r <= 8)
            return {50, 100, 500};
        return {100, 500, 1000};
    }
    if (millimetres(s))
        return m == 1 ? Intervals{2, 10, 20} : Intervals{1, 5, 10};
    if (m == 1)
        return {5, 10, 50};
    if (m == 2)
        return {5, 10, 20};
    if (m <= 4)
        return {2, 10, 20};
    return {1, 5, 10};
}

int64_t valueAt(const Scale& s, int64_t p)
{
    const int m = magOf(s);
    if (isReduced(s)) {
        const int64_t c = int64_t(s.origin) + int64_t(s.reductionOrPhase) * p;
        if (!millimetres(s))
            return c;
        return int64_t(std::floor(double(c) * 25.4 / double(resolutionOf(s))));
    }
    // Screen pixels in 1/m image pixels; the phase is how much of the first
    // image pixel lies before the ruler.
    const int64_t u = int64_t(m) * s.origin + floorMod(s.reductionOrPhase, m) + p;
    if (!millimetres(s))
        return floorDiv(u, m);
    return int64_t(std::floor(double(u) * 25.4 / (double(resolutionOf(s)) * m)));
}

std::vector<Tick> layoutTicks(const Scale& s, int length, int thickness, int lead)
{
    length = std::clamp(length, 0, 1 << 16);
    lead = std::clamp(lead, 0, 1 << 12);
    thickness = std::max(thickness, 0);
    const Intervals iv = intervalsFor(s);
    const int64_t steps[3] = {iv.large, iv.middle, iv.small};
    const TickKind kinds[3] = {TickKind::Long, TickKind::Middle, TickKind::Short};
    const int lengths[3] = {thickness, thickness / 3, thickness / 5};
    std::vector<Tick> ticks;
    int64_t before = valueAt(s, -lead - 1);
    for (int p = -lead; p < length; ++p) {
        const int64_t v = valueAt(s, p);
        // A tick where a multiple was reached since the previous pixel: floor
        // division keeps this right left of the image's origin too, and a
        // value spanning several pixels is marked once.
        for (int k = 0; k < 3; ++k) {
            if (floorDiv(v, steps[k]) == floorDiv(before, steps[k]))
                continue;
            const int64_t multiple = floorDiv(v, steps[k]) * steps[k];
            ticks.push_back({p, kinds[k], lengths[k], k == 0 ? multiple : 0});
            break;
        }
        before = v;
    }
    return ticks;
}

} // namespace ruler
