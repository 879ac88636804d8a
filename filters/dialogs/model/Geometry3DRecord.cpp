/*
 * Compares two 3D geometry records for the preview and turns a record into engine settings.
 * settingsFor works on a fresh Geometry3DSettings and leaves the record itself as it was.
 */
#include "filters/dialogs/model/Geometry3DRecord.h"

#include <algorithm>

namespace QV {

bool recordsDiffer(const Filter3DGeometryParam& a, const Filter3DGeometryParam& b)
{
    if (a.tag != b.tag || a.type != b.type || a.size != b.size || a.colourChoice != b.colourChoice ||
        a.density != b.density || a.scatter != b.scatter || a.ratio != b.ratio || a.lightR != b.lightR ||
        a.lightG != b.lightG || a.lightB != b.lightB || a.lightA != b.lightA || a.lightX != b.lightX ||
        a.lightY != b.lightY || a.lightZ != b.lightZ)
        return true;
    // Both choices are known to be equal here, so testing a's is enough.
    return a.colourChoice != 0 &&
           (a.cellR != b.cellR || a.cellG != b.cellG || a.cellB != b.cellB || a.cellA != b.cellA);
}

namespace Geometry3DRecord {

int32_t shapeCode(int32_t typeIndex)
{
    // List order and engine codes run opposite ways; an unlisted type becomes -1, which draws
    // nothing.
    switch (typeIndex) {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return -1;
    }
}

Geometry3DSettings settingsFor(const Filter3DGeometryParam& r)
{
    using P = Filter3DGeometryParam;
    Geometry3DSettings s;
    s.shape = shapeCode(r.type);
    s.size = std::clamp(r.size, P::kSizeMin, P::kSizeMax);
    // The colour choice and scatter are copied as they stand, without a clamp.
    s.colourChoice = r.colourChoice;
    s.scatter = r.scatter;
    s.ratio = std::clamp(r.ratio, P::kTenthsMin, P::kTenthsMax);
    s.density = std::clamp(r.density, P::kTenthsMin, P::kTenthsMax);
    s.cellColour = r.cellColour();
    s.lightColour = r.lightColour();
    // Scales -200..200 to -1..1, so the default light x of -70 becomes -0.35.
    auto unit = [](int32_t v) { return float(std::clamp(v, P::kLightMin, P::kLightMax)) * 0.005f; };
    s.light = Vector3(unit(r.lightX), unit(r.lightY), unit(r.lightZ));
    return s;
}

} // namespace Geometry3DRecord

} // namespace QV
