#include "filters/engines/color/FilterOutFocusColor.h"

#include "filters/framework/FilterMerge.h"

namespace QV {

FilterOutFocusColor::FilterOutFocusColor(float r, uint8_t red, uint8_t green, uint8_t blue) : FilterShadingBase(1)
{
    edgeMode = kColourEdgeMode;
    // The blurred copy is laid over the image: transparency never grows.
    focusMergeKind = MergeOver;
    setRadius(r);
    referenceColour.clear();
    referenceColour.add(static_cast<uint16_t>(red * 257));
    referenceColour.add(static_cast<uint16_t>(green * 257));
    referenceColour.add(static_cast<uint16_t>(blue * 257));
}

} // namespace QV
