#pragma once
// The values both 3D generators write last in their preset set, in this
// order: the light's angle, the tiling switch, the picture's source and
// file, and the plain colour.
#include "ui/common/params/ParamFile.h"

namespace QV {

template <class Settings>
void addSurfaceParams(CParamSet& set, const Settings& s)
{
    set.Add(new CDoubleParam(s.lightAngle));
    set.Add(new CLongParam(s.tileTexture));
    set.Add(new CLongParam(s.textureSource));
    set.Add(new CStringParam(s.textureFile));
    for (int32_t v : {s.colorRed, s.colorGreen, s.colorBlue})
        set.Add(new CLongParam(v));
}

} // namespace QV
