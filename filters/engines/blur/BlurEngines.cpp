/*
 * Sets up the framework's circular blur and sharpening kernel for each engine. The constructors
 * mostly choose an edge or unsharp mode, and setRadius then replaces the radius, the kernel and
 * the grid skip together, so a radius of 25 gives a skip of 2.
 */
#include "filters/engines/blur/BlurEngines.h"

namespace QV {

void FilterShadingBase::setRadius(float r)
{
    radius = r;
    makeKernel();
    sparseMode = 1;
    skipX = skipY = skipFor(r);
    kernelDirty = 1;
}

FilterShadingGaussWithData::FilterShadingGaussWithData(float r) : FilterShadingBase(0) { setRadius(r); }

FilterOutFocusBorder::FilterOutFocusBorder() : FilterShadingBase(1) { edgeMode = 1; }

FilterOutFocusNoborder::FilterOutFocusNoborder() : FilterShadingBase(1)
{
    edgeMode = 1;
    edgeInvert = 1;
}

FilterUnsharp::FilterUnsharp() : FilterShadingBase(1) { unsharp = 1; }

unsigned FilterUnsharp::planesTouched() const
{
    const bool channelsOnly = unsharp && (kernelMergeKind == 1 || kernelMergeKind == 2);
    return channelsOnly ? CoveragePlane | SourceMaskPlane : EveryPlane;
}

FilterSharpBorder::FilterSharpBorder() : FilterSharp(0) { edgeMode = 1; }

FilterSharpEdgeWithData::FilterSharpEdgeWithData(int l)
{
    level = l < 0 || l > 7 ? 0 : l;
    int16_t k[9];
    for (int16_t& w : k)
        w = -1;
    // The eight neighbours take 8 off the centre, so the weights sum to 15 at level 0, 9 at level
    // 3 and 1 at level 7.
    k[4] = static_cast<int16_t>(23 - 2 * level);
    setMatrix(1, 1, 1, 1, 2, k, 1, 0);
}

Pinsel::FilterSharp* makeSharp()
{
    auto* f = new Pinsel::FilterSharp(0);
    f->level = 1;
    f->loadKernel();
    return f;
}

} // namespace QV
