/*
 * Brings lens flare and cross light records into range and compares them field by field. sanitize
 * works on a copy, so fields it does not name, such as the tag, pass through, and its result
 * passes withinLists. withinLists looks only at fields that pick from a list, so a record can pass
 * it with an intensity outside 1..100.
 */
#include "filters/dialogs/model/LightRecords.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {

// The finite test comes first because std::clamp hands a NaN back unchanged; an infinity also
// takes the fallback, not the nearer end.
float flarePlace(float v, float fallback, float low, float high)
{
    return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

} // namespace

FilterLensFlareParam sanitize(const FilterLensFlareParam& r)
{
    const FilterLensFlareParam d = FilterLensFlareParam::defaults();
    FilterLensFlareParam s = r;
    s.scheme = std::clamp(r.scheme, 0, 2);
    s.intensity = std::clamp(r.intensity, 1, 100);
    s.shape = std::clamp(r.shape, 0, 2);
    s.lightX = flarePlace(r.lightX, d.lightX, 0.0f, 100.0f);
    s.lightY = flarePlace(r.lightY, d.lightY, 0.0f, 100.0f);
    s.targetX = flarePlace(r.targetX, d.targetX, 0.0f, 100.0f);
    s.targetY = flarePlace(r.targetY, d.targetY, 0.0f, 100.0f);
    s.size = std::isfinite(r.size) ? std::max(r.size, 0.0f) : d.size;
    return s;
}

FilterCrossLightParam sanitize(const FilterCrossLightParam& r)
{
    FilterCrossLightParam s = r;
    s.size = std::clamp(r.size, 1, 100);
    s.streakPattern = std::clamp(r.streakPattern, 1, 100);
    s.brightness = std::clamp(r.brightness, 0, 100);
    s.type = std::clamp(r.type, 0, 4);
    s.colourMode = std::clamp(r.colourMode, 0, 3);
    s.thresholdB = std::clamp(r.thresholdB, 0, 100);
    // Capped by the B already clamped above, so the order of these two lines matters: A 95 with B
    // 40 gives 40 and 40, and a negative B gives 0 and 0.
    s.thresholdA = std::clamp(r.thresholdA, 0, s.thresholdB);
    return s;
}

bool withinLists(const FilterLensFlareParam& r)
{
    return r.scheme >= 0 && r.scheme <= 2 && r.shape >= 0 && r.shape <= 2;
}

bool withinLists(const FilterCrossLightParam& r)
{
    return r.type >= 0 && r.type <= 4 && r.colourMode >= 0 && r.colourMode <= 3;
}

// A NaN compares unequal even to itself, so a record holding one differs from its own copy until
// sanitize replaces it.
bool recordsDiffer(const FilterLensFlareParam& a, const FilterLensFlareParam& b)
{
    return a.tag != b.tag || a.scheme != b.scheme || a.intensity != b.intensity || a.shape != b.shape ||
           a.lightX != b.lightX || a.lightY != b.lightY || a.targetX != b.targetX || a.targetY != b.targetY ||
           a.size != b.size;
}

bool recordsDiffer(const FilterCrossLightParam& a, const FilterCrossLightParam& b)
{
    return a.tag != b.tag || a.size != b.size || a.streakPattern != b.streakPattern ||
           a.brightness != b.brightness || a.type != b.type || a.colourMode != b.colourMode ||
           a.thresholdA != b.thresholdA || a.thresholdB != b.thresholdB;
}

} // namespace QV
