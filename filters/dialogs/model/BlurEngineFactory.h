#pragma once
// Records of the four blurs and of sharpen edges become engines. Null for a
// missing record, another tag or a radius that is not a number.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/RadiusRecords.h"

namespace QV::BlurEngineFactory {

enum class Blur { Gauss, Edge, NoEdge, Unsharp };

constexpr int32_t tagOf(Blur kind)
{
    return kind == Blur::Gauss    ? FilterShadingParam::kGaussTag
           : kind == Blur::Edge   ? FilterShadingParam::kEdgeTag
           : kind == Blur::NoEdge ? FilterShadingParam::kNoEdgeTag
                                  : FilterShadingParam::kUnsharpTag;
}
// The dialog's largest radius: 100 for the Gaussian blur, 50 for the others.
float maxRadiusOf(Blur kind);
// The radius an engine is built with: the record's, into 2 .. maxRadiusOf.
float radiusFor(Blur kind, float radius);

bool accepts(Blur kind, const FilterShadingParam& r);
bool accepts(const FilterSharpEdgeParam& r);

Pinsel::Filter* engineFor(Blur kind, const FilterShadingParam* record);
Pinsel::Filter* engineFor(const FilterSharpEdgeParam* record);

} // namespace QV::BlurEngineFactory
