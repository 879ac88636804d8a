/*
 * Builds deformation engines from the dialogs' parameter records. Each overload for a single
 * record checks the pointer and the tag, and some also check codes, before allocating, so a
 * refusal returns null and leaks nothing. It then fills in a new engine and returns it as a raw
 * pointer; nothing here keeps or deletes it. The overload for a whole record set only selects the
 * record for the tag and hands it to the matching overload.
 */
#include "filters/dialogs/model/DeformEngineFactory.h"

#include <algorithm>

#include "filters/engines/deform/FilterEddy.h"
#include "filters/engines/deform/FilterGlass.h"
#include "filters/engines/deform/FilterPipe.h"
#include "filters/engines/deform/FilterRaster.h"
#include "filters/engines/deform/FilterRipple.h"
#include "filters/engines/deform/FilterRippleQuarter.h"
#include "filters/engines/deform/FilterShake.h"
#include "filters/engines/deform/FilterSpherize.h"
#include "filters/engines/deform/FilterZigzag.h"

namespace QV::DeformEngineFactory {

// Record and engine number the shapes differently, so the table reorders them: record shape 1 is
// the engine's Flat. The range test comes first and keeps the index inside the table. The curve
// sketch uses the same translation, so preview and engine agree on the shape.
int spherizeShapeCode(int s)
{
    static constexpr int kCodes[3] = {RadialMapping::Sphere, RadialMapping::Flat, RadialMapping::FishEye};
    return s >= 0 && s <= 2 ? kCodes[s] : -1;
}

// The caller takes a negative result as a refusal, which relies on the engine's own corner codes
// not being negative.
int quarterCornerCode(int c)
{
    static constexpr int kCodes[4] = {FilterRippleQuarter::TopLeft, FilterRippleQuarter::BottomLeft,
                                      FilterRippleQuarter::TopRight, FilterRippleQuarter::BottomRight};
    return c >= 0 && c <= 3 ? kCodes[c] : -1;
}

Pinsel::Filter* engineFor(const CurveSpherizeParam* r)
{
    if (!r || r->tag != CurveSpherizeParam::kTag || spherizeShapeCode(r->shape) < 0)
        return nullptr;
    auto* e = new FilterSpherizeWithData;
    e->setParams(spherizeShapeCode(r->shape), r->strength);
    return e;
}

Pinsel::Filter* engineFor(const CurveRippleParam* r)
{
    if (!r || r->tag != CurveRippleParam::kTag)
        return nullptr;
    auto* e = new FilterRippleWithData;
    e->setParams(r->waves, r->strength, 0, true);
    return e;
}

Pinsel::Filter* engineFor(const CurveRippleQuarterParam* r)
{
    if (!r || r->tag != CurveRippleQuarterParam::kTag || quarterCornerCode(r->corner) < 0)
        return nullptr;
    auto* e = new FilterRippleQuarterWithData;
    // The amplitude to the dialog's range: the engine takes any.
    e->setParams(r->waves, std::clamp(r->strength, 1, 100), 0, quarterCornerCode(r->corner));
    return e;
}

Pinsel::Filter* engineFor(const CurveZigzagParam* r)
{
    if (!r || r->tag != CurveZigzagParam::kTag)
        return nullptr;
    auto* e = new FilterZigzagWithData;
    e->setParams(r->angle, r->waves);
    return e;
}

Pinsel::Filter* engineFor(const CurveEddyParam* r)
{
    if (!r || r->tag != CurveEddyParam::kTag)
        return nullptr;
    auto* e = new FilterEddyWithData;
    e->setAngle(r->angle);
    return e;
}

Pinsel::Filter* engineFor(const CurvePipeParam* r)
{
    // Direction and wall are copied below without clamping, so codesValid must come first.
    // Curvature and viewpoint are clamped instead, to the same limits the pipe's sketch uses.
    if (!r || r->tag != CurvePipeParam::kTag || !codesValid(*r))
        return nullptr;
    auto* e = new FilterPipeWithData;
    e->direction = r->direction;
    // Just the low byte reaches the engine's 8-bit field.
    e->wall = static_cast<uint8_t>(r->wall & 0xFF);
    e->curvature = std::clamp(r->curvature, -100, 100);
    e->viewpoint = std::clamp(r->viewpoint, -100, 100);
    return e;
}

Pinsel::Filter* engineFor(const CurveRasterParam* r)
{
    if (!r || r->tag != CurveRasterParam::kTag || !codesValid(*r))
        return nullptr;
    auto* e = new FilterRasterWithData;
    // Each nonzero switch becomes one flag, whatever its value. With both off, flags is 0.
    const int flags = (r->verticalOn ? FilterRaster::VerticalWave : 0) | (r->horizontalOn ? FilterRaster::HorizontalWave : 0);
    e->setParams(std::clamp(r->verticalCount, 1, 10), std::clamp(r->verticalWidth, 1, 100),
                 std::clamp(r->horizontalCount, 1, 10), std::clamp(r->horizontalWidth, 1, 100), flags, r->background,
                 Color16(r->drawing[0], r->drawing[1], r->drawing[2], r->drawing[3]),
                 Color16(r->backColour[0], r->backColour[1], r->backColour[2], r->backColour[3]));
    return e;
}

Pinsel::Filter* engineFor(const CurveRecordSet& s, int32_t tag)
{
    Pinsel::Filter* e = nullptr;
    // The generic lambda receives a pointer to a member, so the member's type selects the overload
    // at compile time. If forTag does not call it, e stays null.
    CurveRecordSet::forTag(tag, [&](auto member) { e = engineFor(&(s.*member)); });
    return e;
}

Pinsel::Filter* engineFor(const FilterShakeParam* r)
{
    if (!r || r->tag != FilterShakeParam::kTag)
        return nullptr;
    auto* e = new FilterShakeWithData;
    e->amplitude = std::clamp(r->size, 1, 50);
    // Rates 1 to 100 become frequencies 0.2 to 20.
    e->frequency = 0.2 * std::clamp(r->rate, 1, 100);
    return e;
}

Pinsel::Filter* engineFor(const FilterGlassParam* r)
{
    if (!r || r->tag != FilterGlassParam::kTag)
        return nullptr;
    auto* e = new FilterGlassWithData;
    // Every value to the dialog's range for the type, so no pattern
    // divides by zero; a type outside the list draws pattern 0.
    const int t = GlassRows::shownType(r->type);
    // The limits follow the shown type t, while the engine receives the record's own type. Both
    // use the same clamped values, so t must be worked out first.
    const int32_t v1 = GlassRows::clampTyped(t, 0, r->value[0]);
    const int32_t v2 = GlassRows::clampTyped(t, 1, r->value[1]);
    e->type = r->type;
    e->size = v1;
    // Type 7 runs the value backwards: 30 becomes 71. size keeps the clamped value itself.
    e->first = t == 7 ? 101 - v1 : v1;
    // Type 2 compresses the second value and adds 5, dropping the fraction: 50 gives 42.5, then
    // 42, then 47.
    e->second = t == 2 ? 5 + static_cast<int32_t>(0.85000002f * static_cast<float>(v2)) : v2;
    e->third = GlassRows::clampTyped(t, 2, r->value[2]);
    e->fourth = GlassRows::clampTyped(t, 3, r->value[3]);
    return e;
}

} // namespace QV::DeformEngineFactory
