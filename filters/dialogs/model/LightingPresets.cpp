/*
 * Saves a lighting block as sets of twelve integers and loads it back. There is one set per list
 * entry, placeholder included, and the ambient comes last; position alone tells them apart.
 * fromFile checks the header, the set count and every value before it builds anything, so a
 * refused file leaves the block unchanged. A loaded one replaces the lights and the ambient but
 * not the tag or divisor.
 */
#include "filters/dialogs/model/LightingPresets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QV::LightingPresets {

namespace {

void addSet(CParamPackage& package, const LightSourceParam& l)
{
    CParamSet* set = package.AddNewSet();
    // recordOf reads these values by position, so the order here is the file format.
    const int32_t values[kValuesPerSet] = {l.kind,        l.x,         l.y,        l.height,
                                           l.targetX,     l.targetY,   l.spreadAngle, l.bandWidth,
                                           l.strength,    l.colour.red, l.colour.green, l.colour.blue};
    for (int32_t v : values)
        set->Add(new CLongParam(v));
}

// A record from a set of twelve integers, each held to its control's range.
LightSourceParam recordOf(const CParamSet& set, int32_t index, bool ambient)
{
    auto v = [&](size_t i, int32_t lo, int32_t hi) { return std::clamp(set.longAt(i)->value, lo, hi); };
    // The lambda above dereferences longAt without a test, so this relies on fromFile having
    // checked all twelve values.
    LightSourceParam l;
    l.index = index;
    l.kind = v(0, 0, 2);
    l.x = v(1, -1000, 1000);
    l.y = v(2, -1000, 1000);
    l.height = v(3, 10, 1000);
    l.targetX = v(4, -1000, 1000);
    l.targetY = v(5, -1000, 1000);
    l.spreadAngle = v(6, 1, 89);
    l.bandWidth = v(7, 1, 100);
    l.strength = v(8, 1, ambient ? 100 : 200);
    // Clamped before the cast, so 70000 becomes 65535 instead of wrapping to 4464.
    l.colour = ColorWRGB(static_cast<uint16_t>(v(9, 0, 65535)), static_cast<uint16_t>(v(10, 0, 65535)),
                         static_cast<uint16_t>(v(11, 0, 65535)));
    return l;
}

} // namespace

void toPackage(const FilterLightingParam& block, CParamPackage& package)
{
    package.RemoveAllSets();
    for (const LightSourceParam& l : block.lights)
        addSet(package, l);
    addSet(package, block.ambient);
}

Load fromFile(const std::string& header, const CParamPackage& package, const LightPanelScale& panel,
              FilterLightingParam& block)
{
    if (header != kHeader)
        return Load::NotLighting;
    const size_t S = package.size();
    // At least the placeholder and the ambient must be there; the upper bound of 102 sets is those
    // two and 100 lights.
    if (S < 2 || S > static_cast<size_t>(FilterLightingParam::kMaxLights) + 2)
        return Load::Refused;
    for (size_t s = 0; s < S; ++s) {
        const CParamSet* set = package.at(s);
        if (!set || set->size() != kValuesPerSet)
            return Load::Refused;
        for (size_t i = 0; i < kValuesPerSet; ++i)
            if (!set->longAt(i))
                return Load::Refused;
    }
    std::vector<LightSourceParam> lights;
    // Stops one short of the end because the last set is the ambient. The derived fields are not
    // in the file, so each light is derived again for the current panel.
    for (size_t s = 0; s + 1 < S; ++s) {
        LightSourceParam l = recordOf(*package.at(s), static_cast<int32_t>(s), false);
        DeriveLight(l, panel);
        lights.push_back(l);
    }
    block.lights = std::move(lights);
    block.ambient = recordOf(*package.at(S - 1), 0, true);
    return Load::Loaded;
}

} // namespace QV::LightingPresets
