/*
 * Builds engines from three kinds of record after testing the pointer and the tag. The geometry
 * and glass records first pass through their settingsFor, and the engine is filled from the
 * resulting settings; the stereogram goes straight to its constructor. The caller receives a raw
 * pointer.
 */
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"

#include "filters/engines/blocks/Filter3DGeometry.h"
#include "filters/engines/blocks/FilterStainedGlass.h"
#include "filters/engines/patterns/FilterStereoView.h"

namespace QV::SolidsGlassEngineFactory {

Pinsel::Filter* engineFor(const Filter3DGeometryParam* r)
{
    if (!r || r->tag != Filter3DGeometryParam::kTag)
        return nullptr;
    const Geometry3DSettings s = Geometry3DRecord::settingsFor(*r);
    auto* e = new Filter3DGeometryWithData;
    e->shape = s.shape;
    e->setSize(s.size);
    e->colourChoice = s.colourChoice;
    e->scatter = s.scatter;
    e->setRatio(s.ratio);
    e->setDensity(s.density);
    e->cellColour = s.cellColour;
    e->lightColour = s.lightColour;
    e->lightVector = s.light;
    return e;
}

Pinsel::Filter* engineFor(const FilterStainedGlassParam* r)
{
    if (!r || r->tag != FilterStainedGlassParam::kTag)
        return nullptr;
    const StainedGlassSettings s = StainedGlassRecord::settingsFor(*r);
    auto* e = new FilterStainedGlassWithData;
    // Only size, ratio and jitter are handed over; the border width in the settings is not.
    e->setSize(s.size);
    e->setRatio(s.ratio);
    e->jitter = s.jitter;
    return e;
}

Pinsel::Filter* engineFor(const FilterStereoviewParam* r, std::shared_ptr<const StereoPattern> pattern)
{
    if (!r || r->tag != FilterStereoviewParam::kTag)
        return nullptr;
    // Only the pattern-file value asks for a picture. Any other texture number becomes random
    // dots, and a pattern passed along with it is ignored.
    const bool file = r->texture == FilterStereoView::kPatternFile;
    if (file && (!pattern || pattern->empty()))
        return nullptr;
    // The pattern is tested before this point because the move gives it away.
    return new FilterStereoviewWithData(file ? FilterStereoView::kPatternFile : FilterStereoView::kRandomDots,
                                        r->period, r->ratio, r->guideMarks != 0, file ? std::move(pattern) : nullptr);
}

} // namespace QV::SolidsGlassEngineFactory
