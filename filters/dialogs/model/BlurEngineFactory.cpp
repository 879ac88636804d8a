/*
 * Builds the engine for a blur or sharpen-edges record: accepts decides whether the record may be
 * used, radiusFor limits a blur's radius, and engineFor joins the two.
 */
#include "filters/dialogs/model/BlurEngineFactory.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/blur/BlurEngines.h"

namespace QV::BlurEngineFactory {

float maxRadiusOf(Blur kind)
{
    return kind == Blur::Gauss ? FilterShadingParam::kGaussMaxRadius : FilterShadingParam::kMaxRadius;
}

float radiusFor(Blur kind, float radius) { return std::clamp(radius, FilterShadingParam::kMinRadius, maxRadiusOf(kind)); }

// A NaN fails every ordering comparison, so the clamp in radiusFor could not bring it into range;
// it is refused here, and so is an infinity.
bool accepts(Blur kind, const FilterShadingParam& r) { return r.tag == tagOf(kind) && std::isfinite(r.radius); }

bool accepts(const FilterSharpEdgeParam& r) { return r.tag == FilterSharpEdgeParam::kTag; }

Pinsel::Filter* engineFor(Blur kind, const FilterShadingParam* r)
{
    if (!r || !accepts(kind, *r))
        return nullptr;
    // The limit depends on the kind: a radius of 80 stays 80 for Gauss but becomes 50 for the
    // others.
    const float radius = radiusFor(kind, r->radius);
    switch (kind) {
    case Blur::Gauss:
        return new FilterShadingGaussWithData(radius);
    case Blur::Edge:
        return new FilterShadingEdgeWithData(radius);
    case Blur::NoEdge:
        return new FilterShadingNoEdgeWithData(radius);
    case Blur::Unsharp:
        break;
    }
    return new FilterUnSharpMaskWithData(radius);
}

Pinsel::Filter* engineFor(const FilterSharpEdgeParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterSharpEdgeWithData(r->level);
}

} // namespace QV::BlurEngineFactory
