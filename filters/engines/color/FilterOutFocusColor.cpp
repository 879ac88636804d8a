#include "filters/engines/color/FilterOutFocusColor.h"

namespace QV {

FilterOutFocusColor::FilterOutFocusColor(float r, uint8_t red, uint8_t green, uint8_t blue) : FilterShadingBase(1)
{
    edgeMode = kColourEdgeMode;
    // Merged through the likeness and the selection as the other edge
    // blurs are: laying the copy over the image wrote nothing here.
    setRadius(r);
    referenceColour.clear();
    referenceColour.add(static_cast<uint16_t>(red * 257));
    referenceColour.add(static_cast<uint16_t>(green * 257));
    referenceColour.add(static_cast<uint16_t>(blue * 257));
}

} // namespace QV
