/*
 * Turns dialog records into newly allocated filter engines, which the caller receives as raw
 * pointers. Each engineFor overload tests the pointer and then the tag before it reads the other
 * fields. For lighting, lightFor converts the list entries and the ambient one at a time, and the
 * engine gets the results in a single setLights call.
 */
#include "filters/dialogs/model/LightingEngineFactory.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/engines/artistic/FilterKaleidoscope.h"
#include "filters/engines/artistic/FilterLineGradation.h"
#include "filters/engines/lighting/FilterLighting.h"

namespace QV::LightingEngineFactory {

namespace {

// A NaN or infinity becomes the low end, since std::clamp would pass a NaN on to the engine.
float held(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

} // namespace

LightSource lightFor(const LightSourceParam& r, bool ambient)
{
    // The limit of 2^20 is exactly representable in a float, so the conversions below lose
    // nothing.
    const int32_t x = std::clamp(r.xPixels, -kPixelLimit, kPixelLimit);
    const int32_t y = std::clamp(r.yPixels, -kPixelLimit, kPixelLimit);
    const int32_t h = std::clamp(r.heightPixels, 0, kPixelLimit);
    const int32_t band = std::clamp(r.bandWidthPixels, 0, kPixelLimit);
    const float size = ambient || r.kind == LightSourceParam::Spotlight ? static_cast<float>(r.spreadAngle)
                                                                          : static_cast<float>(band);
    // The height enters as a negative z, so 50 pixels up is z = -50, and a strength of 30 becomes
    // about 0.3.
    return LightSource(r.kind, Vector3(static_cast<float>(x), static_cast<float>(y), -static_cast<float>(h)),
                       held(r.tilt, 0.0f, 90.0f), held(r.azimuth, 0.0f, 360.0f),
                       static_cast<float>(r.strength * 0.01), r.colour, size, 1.0f);
}

Pinsel::Filter* engineFor(const FilterLightingParam* b)
{
    if (!b || b->tag != FilterLightingParam::kTag)
        return nullptr;
    std::vector<LightSource> lights;
    // Record 0 is skipped and counted in the limit, hence the + 1: at most 100 lights reach the
    // engine. An empty or placeholder-only list leaves just the ambient.
    const size_t n = std::min(b->lights.size(), static_cast<size_t>(FilterLightingParam::kMaxLights) + 1);
    for (size_t i = 1; i < n; ++i)
        lights.push_back(lightFor(b->lights[i], false));
    auto* e = new FilterLightingWithData;
    // The divisor is the constant, not the block's field.
    e->setLights(lights, lightFor(b->ambient, true), 30.0f);
    return e;
}

Pinsel::Filter* engineFor(const FilterKaleidoscopeParam* r)
{
    // rotationFor takes only a finite angle, so any other is turned away here.
    if (!r || r->tag != FilterKaleidoscopeParam::kTag || !std::isfinite(r->angle))
        return nullptr;
    return new FilterKaleidoscopeWithData(r->divisions, KaleidoscopeRecord::rotationFor(r->angle),
                                          r->reflection == 1 ? 1 : 0);
}

Pinsel::Filter* engineFor(const FilterLineGradationParam* r)
{
    if (!r || r->tag != FilterLineGradationParam::kTag)
        return nullptr;
    return new FilterLineGradationWithData(r->type, r->size);
}

} // namespace QV::LightingEngineFactory
