#include "document/rulers/RulerTicks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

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

namespace {

// The intervals up to a reduction or magnification, in rising order; the
// last row takes every larger one.
struct IntervalStep {
    int upTo;
    Intervals intervals;
};

constexpr IntervalStep kReducedMillimetres[] = {
    {2, {5, 10, 50}}, {5, {10, 50, 100}}, {9, {50, 100, 200}}, {INT_MAX, {50, 100, 500}}};
constexpr IntervalStep kReducedPixels[] = {
    {2, {10, 50, 100}}, {4, {20, 100, 200}}, {5, {50, 100, 200}}, {8, {50, 100, 500}}, {INT_MAX, {100, 500, 1000}}};
constexpr IntervalStep kMagnifiedMillimetres[] = {{1, {2, 10, 20}}, {INT_MAX, {1, 5, 10}}};
constexpr IntervalStep kMagnifiedPixels[] = {
    {1, {5, 10, 50}}, {2, {5, 10, 20}}, {4, {2, 10, 20}}, {INT_MAX, {1, 5, 10}}};

template <size_t N>
Intervals stepFor(const IntervalStep (&steps)[N], int v)
{
    for (const IntervalStep& step : steps)
        if (v <= step.upTo)
            return step.intervals;
    return steps[N - 1].intervals;
}

} // namespace

Intervals intervalsFor(const Scale& s)
{
    if (isReduced(s))
        return millimetres(s) ? stepFor(kReducedMillimetres, s.reductionOrPhase)
                              : stepFor(kReducedPixels, s.reductionOrPhase);
    return millimetres(s) ? stepFor(kMagnifiedMillimetres, magOf(s)) : stepFor(kMagnifiedPixels, magOf(s));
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
