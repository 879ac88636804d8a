#pragma once
// The 3D geometry record: its fields in order, defaults and ranges, and the
// mapping onto the engine's settings.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "engine/tiles/Color16.h"
#include "filters/engines/common/Vector3.h"

namespace QV {

struct Filter3DGeometryParam {
    static constexpr int32_t kTag = 3580;
    static constexpr int32_t kTypes = 3, kColourChoices = 3;
    static constexpr int32_t kSizeMin = 8, kSizeMax = 400, kTenthsMin = 1, kTenthsMax = 10;
    static constexpr int32_t kLightMin = -200, kLightMax = 200;
    int32_t tag = kTag;
    int32_t type = 0;           // list: 0 sphere, 1 cube, 2 triangular pyramid
    int32_t size = 24;
    int32_t colourChoice = 0;   // list: 0 the picture, 1 drawing colour, 2 background colour
    int32_t density = 5;
    int32_t scatter = 1;
    int32_t ratio = 5;          // smallest size in tenths when scattering
    uint16_t cellR = 0, cellG = 0, cellB = 0, cellA = 0xFFFF;
    uint16_t lightR = 0xFFFF, lightG = 0xFFFF, lightB = 0xFFFF, lightA = 0xFFFF;
    int32_t lightX = -70, lightY = 70, lightZ = 50;
    static constexpr std::tuple kFields{
        &Filter3DGeometryParam::tag,     &Filter3DGeometryParam::type,         &Filter3DGeometryParam::size,
        &Filter3DGeometryParam::colourChoice, &Filter3DGeometryParam::density, &Filter3DGeometryParam::scatter,
        &Filter3DGeometryParam::ratio,   &Filter3DGeometryParam::cellR,        &Filter3DGeometryParam::cellG,
        &Filter3DGeometryParam::cellB,   &Filter3DGeometryParam::cellA,        &Filter3DGeometryParam::lightR,
        &Filter3DGeometryParam::lightG,  &Filter3DGeometryParam::lightB,       &Filter3DGeometryParam::lightA,
        &Filter3DGeometryParam::lightX,  &Filter3DGeometryParam::lightY,       &Filter3DGeometryParam::lightZ};
    static Filter3DGeometryParam defaults() { return {}; }
    bool operator==(const Filter3DGeometryParam&) const = default;

    Color16 cellColour() const { return Color16(cellR, cellG, cellB, cellA); }
    Color16 lightColour() const { return Color16(lightR, lightG, lightB, lightA); }
};
static_assert(sizeof(Filter3DGeometryParam) == 56 && offsetof(Filter3DGeometryParam, ratio) == 24 &&
              offsetof(Filter3DGeometryParam, cellR) == 28 && offsetof(Filter3DGeometryParam, lightR) == 36 &&
              offsetof(Filter3DGeometryParam, lightX) == 44 && offsetof(Filter3DGeometryParam, lightZ) == 52);

// Whether a preview of b would differ from one of a: the cell colour counts
// only when a fixed colour is chosen.
bool recordsDiffer(const Filter3DGeometryParam& a, const Filter3DGeometryParam& b);

struct Geometry3DSettings {
    int32_t shape = -1;   // engine code; -1 draws nothing
    int32_t size = 24, colourChoice = 0, scatter = 1, ratio = 5, density = 5;
    Color16 cellColour, lightColour;
    Vector3 light;
};

namespace Geometry3DRecord {

// List index -> engine shape: 0 sphere, 1 cube, 2 pyramid; -1 outside.
int32_t shapeCode(int32_t typeIndex);
// Every field clamped to the dialog's range.
Geometry3DSettings settingsFor(const Filter3DGeometryParam& r);

} // namespace Geometry3DRecord

} // namespace QV
