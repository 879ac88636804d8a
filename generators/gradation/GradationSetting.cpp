/*
 * Holds the rules that tie a kind and sub-type to a gradation type, to parameter ranges and to
 * stop counts, and remembers shape parameters per sub-type. The static functions are pure lookups
 * on the kind and sub-type numbers. The memory moves values into and out of a setting, choosing
 * its fields by the same two numbers, so a setting's kind and sub-type must be in place before
 * either direction is used.
 */
#include "generators/gradation/GradationSetting.h"

#include <algorithm>

namespace QV {

bool GradationSetting::sameAs(const GradationSetting& o) const
{
    return tag == o.tag && kind == o.kind && subtype == o.subtype && param1 == o.param1 && param2 == o.param2
           && blockSize == o.blockSize && stops == o.stops;
}

int32_t GradationSetting::typeOf(int32_t kind, int32_t subtype)
{
    // Rejecting unknown pairs first leaves only the multi-colour pair for the default branch
    // below.
    if (!subtypeExists(kind, subtype))
        return -1;
    switch (kind) {
    case FourColour: return subtype;
    // Two-colour types follow the six four-colour ones, so sub-types 0 to 3 become 6 to 9.
    case TwoColour: return subtype + 6;
    default: return ToolGradation::LinearStops;
    }
}

bool GradationSetting::subtypeExists(int32_t kind, int32_t subtype)
{
    switch (kind) {
    case FourColour: return subtype >= 0 && subtype <= 5;
    case TwoColour: return subtype >= 0 && subtype <= 3;
    case MultiColour: return subtype == kMultiColourSubtype;
    default: return false;
    }
}

bool GradationSetting::parameterRange(int32_t kind, int32_t subtype, int which, GradationRange& out)
{
    if (kind == MultiColour && subtype == kMultiColourSubtype && which == 1) {
        out = {-179, 179};
        return true;
    }
    if (kind != TwoColour)
        return false;
    static const GradationRange first[4] = {{-3600, 3600}, {-10, 10}, {-180, 180}, {1, 20}};
    // The {0, 0} entry only keeps the index aligned with the sub-type; sub-type 0 has no second
    // parameter and is turned away below.
    static const GradationRange second[4] = {{0, 0}, {1, 5}, {5, 100}, {1, 100}};
    if (subtype < 0 || subtype > 3)
        return false;
    if (which == 1) {
        out = first[subtype];
        return true;
    }
    if (which == 2 && subtype != 0) {
        out = second[subtype];
        return true;
    }
    return false;
}

int GradationSetting::minimumStops(int32_t kind)
{
    return kind == FourColour ? 4 : 2;
}

GradationSetting GradationSetting::initial()
{
    GradationSetting s;
    s.stops.assign(4, GradationStop{0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF});
    return s;
}

int32_t GradationSetting::clampFirst(int32_t kind, int32_t subtype, int32_t v)
{
    switch (subtype) {
    case 1: return std::clamp(v, -10, 10);
    case 3: return std::clamp(v, 1, 20);
    case 2:
    // The kind decides the limit: 200 becomes 179 for multi-colour and 180 otherwise.
    case 4: return kind == MultiColour ? std::clamp(v, -179, 179) : std::clamp(v, -180, 180);
    default: return std::clamp(v, -3600, 3600);
    }
}

int32_t GradationSetting::clampSecond(int32_t subtype, int32_t v)
{
    switch (subtype) {
    case 2: return std::clamp(v, 5, 100);
    case 3: return std::clamp(v, 1, 100);
    default: return std::clamp(v, 1, 5);
    }
}

std::vector<GradationStop> GradationSetting::defaultStops(int32_t kind)
{
    const GradationStop red{0xFFFF, 0, 0, 0, 0xFFFF}, yellow{0xFFFF, 0xFFFF, 0, 0, 0xFFFF};
    if (kind == FourColour)
        return {red, yellow, GradationStop{0, 0, 0xFFFF, 0, 0xFFFF}, GradationStop{0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF}};
    GradationStop end = yellow;
    end.position = 1000;
    return {red, end};
}

// Writes only the parameters the sub-type uses; for sub-type 0 of the two-colour kind, param2
// keeps whatever it held.
void GradationParamMemory::load(GradationSetting& s) const
{
    if (s.kind == GradationSetting::FourColour) {
        if (s.subtype == 5)
            s.param1 = noise;
        return;
    }
    if (s.kind == GradationSetting::MultiColour) {
        s.param1 = angle;
        return;
    }
    switch (s.subtype) {
    case 0: s.param1 = spiral; break;
    case 1: s.param1 = reversingTurns; s.param2 = reversingPeriod; break;
    case 2: s.param1 = ringRotation; s.param2 = ringWidth; break;
    case 3: s.param1 = sineWaves; s.param2 = sineAmplitude; break;
    default: break;
    }
}

// Mirrors load() field for field. The two must change together, because reset() sends defaults
// through both.
void GradationParamMemory::store(const GradationSetting& s)
{
    if (s.kind == GradationSetting::FourColour) {
        if (s.subtype == 5)
            noise = s.param1;
        return;
    }
    if (s.kind == GradationSetting::MultiColour) {
        angle = s.param1;
        return;
    }
    switch (s.subtype) {
    case 0: spiral = s.param1; break;
    case 1: reversingTurns = s.param1; reversingPeriod = s.param2; break;
    case 2: ringRotation = s.param1; ringWidth = s.param2; break;
    case 3: sineWaves = s.param1; sineAmplitude = s.param2; break;
    default: break;
    }
}

void GradationParamMemory::reset(const GradationSetting& s)
{
    // A fresh memory supplies the defaults, and the probe carries them across, so only this
    // sub-type's fields change: sub-type 2 of the two-colour kind gets 90 and 20 back. The setting
    // passed in is not altered; load() is needed to bring the values into it.
    const GradationParamMemory defaults;
    GradationSetting probe = s;
    defaults.load(probe);
    store(probe);
}

} // namespace QV
