/*
 * Turns parameter records into newly allocated filter engines, with one overload per record type.
 * Each engineFor first asks the accepts overload of its record, which tests the tag and, where the
 * filter has them, the fields that choose from a list; a refusal gives null. The other numbers are
 * then clamped here or handed to the engine as they are. Three small converters change a record's
 * angle, density and shape into the terms the engines take. Nothing is kept between calls, and the
 * caller receives a raw pointer.
 */
#include "filters/dialogs/model/PhotoEngineFactory.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/photo/FilterCrossLight.h"
#include "filters/engines/photo/FilterDash.h"
#include "filters/engines/photo/FilterHandBlur.h"
#include "filters/engines/photo/FilterLensFlare.h"
#include "filters/engines/photo/FilterMirrage.h"
#include "filters/engines/photo/FilterMotionBlur.h"
#include "filters/engines/photo/FilterSoft.h"
#include "filters/engines/photo/FilterSolarization.h"

namespace QV::PhotoEngineFactory {

// C++ remainders keep the sign of the dividend, so 360 is added and a second remainder taken: 45
// gives -45, then 315; 90 gives 0; 0 gives 270.
int32_t storedAngle(int64_t angle)
{
    // 64-bit: a record's angle may be any 32-bit value.
    return static_cast<int32_t>((((angle - 90) % 360) + 360) % 360);
}

// Density is limited first, so the weight also stays within 1..9 and runs the other way: density 1
// gives 9, density 9 gives 1, and 0 counts as 1.
int32_t centreWeight(int32_t density) { return 10 - std::clamp(density, 1, 9); }

int32_t dashKind(int32_t shape, int32_t angle)
{
    // Shape is tested first, so a circular zoom ignores the angle when its kind is chosen.
    if (shape == 1)
        return FilterDash::Circular;
    return angle != 0 ? FilterDash::Twist : FilterDash::Radial;
}

bool accepts(const FilterSoftParam& r) { return r.tag == FilterSoftParam::kTag; }
bool accepts(const FilterBlurParam& r) { return r.tag == FilterBlurParam::kTag; }
bool accepts(const FilterMirrageParam& r)
{
    // The condition later indexes a table of three entries in engineFor; this check keeps that
    // lookup within bounds.
    return r.tag == FilterMirrageParam::kTag && r.condition >= 0 && r.condition <= 2;
}
bool accepts(const FilterMotionBlurParam& r) { return r.tag == FilterMotionBlurParam::kTag; }
bool accepts(const FilterSolarizationParam& r)
{
    return r.tag == FilterSolarizationParam::kTag && (r.direction == 0 || r.direction == 1);
}

bool accepts(const FilterDashParam& r)
{
    return r.tag == FilterDashParam::kTag && r.precision >= 0 && r.precision <= 2 && (r.shape == 0 || r.shape == 1);
}
bool accepts(const FilterLensFlareParam& r)
{
    // std::clamp lets a NaN through, because both of its comparisons fail, so floats that are not
    // finite have to be refused before engineFor clamps them.
    const float floats[5] = {r.lightX, r.lightY, r.targetX, r.targetY, r.size};
    for (float f : floats)
        if (!std::isfinite(f))
            return false;
    return r.tag == FilterLensFlareParam::kTag && r.scheme >= 0 && r.scheme <= 2 && r.shape >= 0 && r.shape <= 2;
}
bool accepts(const FilterCrossLightParam& r)
{
    return r.tag == FilterCrossLightParam::kTag && r.type >= 0 && r.type <= 4 && r.colourMode >= 0 && r.colourMode <= 3;
}

Pinsel::Filter* engineFor(const FilterSoftParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // A radius of 0 is kept here, although sanitize raises it to 1 for the dialog.
    return new FilterSoftWithData(std::clamp(r->radius, 0, FilterSoft::maxRadius));
}

Pinsel::Filter* engineFor(const FilterBlurParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterBlurWithData(storedAngle(r->angle), std::clamp(r->width, 1, 99), centreWeight(r->density));
}

Pinsel::Filter* engineFor(const FilterMirrageParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // The order of the entries is the meaning of condition 0, 1 and 2.
    static const int modeOf[3] = {FilterMirrage::KeepAll, FilterMirrage::KeepBrighter, FilterMirrage::KeepDarker};
    return new FilterMirrageWithData(storedAngle(r->angle), std::clamp(r->width, 1, 99), centreWeight(r->density),
                                     std::clamp(r->count, 1, 9), modeOf[r->condition]);
}

Pinsel::Filter* engineFor(const FilterMotionBlurParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // The angle is held in 64 bits and capped before the cast, since a value above INT32_MAX would
    // not survive the narrowing.
    const int64_t stored = FilterMotionBlur::storedAngleFor(r->direction);
    return new FilterMotionBlurWithData(static_cast<int32_t>(std::min<int64_t>(stored, INT32_MAX)),
                                        FilterMotionBlur::factorFor(r->strength));
}

Pinsel::Filter* engineFor(const FilterSolarizationParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterSolarizationWithData(r->direction);
}

Pinsel::Filter* engineFor(const FilterDashParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // The engine holds the strength, clear ratio and angle to their ranges.
    return new FilterDashWithData(dashKind(r->shape, r->angle), r->precision, r->strength, r->clearRatio, r->angle);
}

Pinsel::Filter* engineFor(const FilterLensFlareParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // Light and target may lie outside the picture, but at most 10000 from zero on each axis:
    // 25000 becomes 10000.
    auto place = [](float v) { return std::clamp(v, -10000.0f, 10000.0f); };
    return new FilterLensFlareWithData(r->scheme, std::clamp(r->intensity, 1, 100), r->shape, place(r->lightX),
                                       place(r->lightY), place(r->targetX), place(r->targetY),
                                       std::clamp(r->size, 1.0f, 100.0f));
}

Pinsel::Filter* engineFor(const FilterCrossLightParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // This engine is created empty and filled by setup, where the others take their values in the
    // constructor. Brightness, size and both thresholds are passed as recorded.
    auto* f = new FilterCrossLightWithData();
    const uint16_t colour[4] = {r->colourR, r->colourG, r->colourB, r->colourA};
    f->setup(r->type, r->brightness, r->size, r->thresholdA, r->thresholdB, r->colourMode, colour, r->streakPattern);
    return f;
}

} // namespace QV::PhotoEngineFactory
