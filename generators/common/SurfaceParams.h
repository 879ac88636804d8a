#pragma once
// The values both 3D generators write last in their preset set, in this
// order: the light's angle, the tiling switch, the picture's source and
// file, and the plain colour; and the ranges of the view and surface values
// they share.
#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The shared view and surface values into their ranges; a light angle that
// is not finite goes back to its default. The picture's path is each
// generator's own.
template <class Settings>
void clampSurfaceValues(Settings& s)
{
    s.distance = std::clamp<int32_t>(s.distance, 1, 100);
    s.horizontalAngle = std::clamp<int32_t>(s.horizontalAngle, -45, 45);
    s.verticalAngle = std::clamp<int32_t>(s.verticalAngle, -45, 45);
    s.textureRepeat = std::clamp<int32_t>(s.textureRepeat, 1, 20);
    s.lightAngle = std::isfinite(s.lightAngle) ? std::clamp(s.lightAngle, -270.0, 90.0) : -45.0;
    s.tileTexture = std::clamp<int32_t>(s.tileTexture, 0, 1);
    s.showDocumentSize = std::clamp<int32_t>(s.showDocumentSize, 0, 1);
    s.textureSource = std::clamp<int32_t>(s.textureSource, 0, 1);
    s.colorRed = std::clamp<int32_t>(s.colorRed, 0, 0xFFFF);
    s.colorGreen = std::clamp<int32_t>(s.colorGreen, 0, 0xFFFF);
    s.colorBlue = std::clamp<int32_t>(s.colorBlue, 0, 0xFFFF);
}

} // namespace QV
