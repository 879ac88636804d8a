/*
 * Checks the record tables at compile time and forces option values into the ranges the tools
 * accept. The panel's setters run limitOptions on a copy before storing it, so values decoded from
 * saved bytes pass through here. Choices outside their list fall back to a fixed value, while most
 * measures move to the nearest bound. The 16-bit opacities are left alone, since their type
 * already spans the full range.
 */
#include "ui/palettes/ToolSettingsRecords.h"

#include <cmath>

#include "engine/tools/ComposeBitmap.h"

namespace {
// The bound is inclusive: with last 4, a value of 4 stays and 5 gives the fallback.
int32_t enumerated(int32_t v, int32_t last, int32_t fallback)
{
    return v >= 0 && v <= last ? v : fallback;
}

uint8_t flag(uint8_t v)
{
    return v ? 1 : 0;
}

float size(float v)
{
    // Infinity is caught by the first test and becomes 1, not 65535.
    if (!std::isfinite(v) || v < 1.0f)
        return 1.0f;
    return v > 65535.0f ? 65535.0f : v;
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

float clampFloat(float v, float lo, float hi, float notFinite)
{
    // NaN compares false with both bounds and would slip through the clamp, so it is tested first.
    if (!std::isfinite(v))
        return notFinite;
    return v < lo ? lo : v > hi ? hi : v;
}

// Snaps to the nearest step: 0.5 lies 0.1 from 0.6 and 0.2 from 0.3, so it becomes 0.6. Anything
// above 0.9 ends at 0.9 and negatives at 0.
float fluctuation(float v)
{
    if (!std::isfinite(v))
        return 0.0f;
    static const float steps[] = {0.0f, 0.3f, 0.6f, 0.9f};
    float best = steps[0];
    for (float s : steps)
        if (std::fabs(v - s) < std::fabs(v - best))
            best = s;
    return best;
}
} // namespace

#define TOOLREC_LAID_OUT(R) static_assert(toolrec::laidOut<R>(), #R ": fields overlap, overrun or stand unaligned");
TV_TOOL_RECORDS(TOOLREC_LAID_OUT)
#undef TOOLREC_LAID_OUT

namespace toolrec {

void limitOptions(ToolOptions& o)
{
    const ToolOptions d;
    o.shapeFromCentre = flag(o.shapeFromCentre);
    o.shapeConstraint = enumerated(o.shapeConstraint, 4, d.shapeConstraint);
    o.fixedWidth = size(o.fixedWidth);
    o.fixedHeight = size(o.fixedHeight);
    o.cornerRadius = clampFloat(o.cornerRadius, 0.0f, 100.0f, 0.0f);
    // Zero is a value of its own and must survive, while a real count needs at least three
    // corners: 2 becomes 3 and 150 becomes 100.
    if (o.cornerCount <= 0)
        o.cornerCount = 0;
    else
        o.cornerCount = clampInt(o.cornerCount, 3, 100);
    o.lineFromCentre = flag(o.lineFromCentre);
    o.lineConstraint = enumerated(o.lineConstraint, 4, d.lineConstraint);
    o.lineWidth = size(o.lineWidth);
    o.lineHeight = size(o.lineHeight);
    o.selectionFeather = clampInt(o.selectionFeather, 0, 32);
    o.selectionFunction = enumerated(o.selectionFunction, 2, d.selectionFunction);
    o.wandFunction = enumerated(o.wandFunction, 2, d.wandFunction);
    o.polygonInput = enumerated(o.polygonInput, 2, d.polygonInput);
    o.polygonDrag = flag(o.polygonDrag);
    o.polygonClosed = flag(o.polygonClosed);
    o.lassoInput = enumerated(o.lassoInput, 2, d.lassoInput);
    o.lassoDrag = flag(o.lassoDrag);
    o.lassoMode = uint8_t(enumerated(o.lassoMode, 1, d.lassoMode));
    // The mask keeps the low 16 bits rather than clamping, so 0x12000 becomes 0x2000.
    o.lassoTolerance &= 0xFFFF;
    o.lassoAntiAlias = clampInt(o.lassoAntiAlias, 0, 4);
    o.floodInput = enumerated(o.floodInput, 1, d.floodInput);
    o.floodTolerance &= 0xFFFF;
    o.floodAntiAlias = clampInt(o.floodAntiAlias, 0, 4);
    o.bucketSource = enumerated(o.bucketSource, 2, d.bucketSource);
    o.brushDirection = enumerated(o.brushDirection, 2, d.brushDirection);
    o.brushStep = clampInt(o.brushStep, 0, 100);
    o.paintBlendMode = QV::sanitizeBlendMode(o.paintBlendMode);
    o.stampOpacity &= 0xFFFF;
    o.waterDropStrength = clampFloat(o.waterDropStrength, 0.0f, 30.0f, d.waterDropStrength);
    o.smudgeMix = enumerated(o.smudgeMix, 2, d.smudgeMix);
    o.eraserShape = enumerated(o.eraserShape, 3, d.eraserShape);
    o.eraserMode = enumerated(o.eraserMode, 1, d.eraserMode);
    o.illuminationBrightness = clampInt(o.illuminationBrightness, -256, 256);
    // An unknown level falls to 0, not to the factory value 2.
    if (o.sharpenStrength < 0 || o.sharpenStrength > 7)
        o.sharpenStrength = 0;
    if (o.mosaicDivisor != 16 && o.mosaicDivisor != 8 && o.mosaicDivisor != 4 && o.mosaicDivisor != 2 &&
        o.mosaicDivisor != 1)
        o.mosaicDivisor = 4;
    o.arcConnected = flag(o.arcConnected);
    // The accepted modes have a hole: 6 is refused although 7 is valid.
    if (!((o.hoseMode >= 0 && o.hoseMode <= 5) || o.hoseMode == 7))
        o.hoseMode = d.hoseMode;
    o.hoseSizeFluctuation = fluctuation(o.hoseSizeFluctuation);
    o.hosePositionFluctuation = fluctuation(o.hosePositionFluctuation);
    o.hoseStartScale = clampFloat(o.hoseStartScale, 0.1f, 2.0f, 1.0f);
    o.hoseEndScale = clampFloat(o.hoseEndScale, 0.1f, 2.0f, 1.0f);
    o.hosePenStep = clampFloat(o.hosePenStep, 0.0f, 1.0f, 0.0f);
    o.hoseDivisions = clampInt(o.hoseDivisions, 1, 1000);
}

} // namespace toolrec
