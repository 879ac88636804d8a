#include "generators/gradation/GradationSetting.h"

namespace QV {

bool GradationSetting::sameAs(const GradationSetting& o) const
{
    return tag == o.tag && kind == o.kind && subtype == o.subtype && param1 == o.param1 && param2 == o.param2
           && blockSize == o.blockSize && stops == o.stops;
}

int32_t GradationSetting::typeOf(int32_t kind, int32_t subtype)
{
    if (!subtypeExists(kind, subtype))
        return -1;
    switch (kind) {
    case FourColour: return subtype;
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

} // namespace QV
