#include "ui/palettes/ToolSettingsRecords.h"

#include <cmath>

#include "engine/tools/ComposeBitmap.h"

namespace {
void takeShape(ShapeFields& s, const ToolOptions& o)
{
    s = {o.shapeFromCentre, o.shapeConstraint, o.fixedWidth, o.fixedHeight};
}

void giveShape(const ShapeFields& s, ToolOptions& o)
{
    o.shapeFromCentre = s.origin;
    o.shapeConstraint = s.constraint;
    o.fixedWidth = s.width;
    o.fixedHeight = s.height;
}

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
    if (!std::isfinite(v))
        return notFinite;
    return v < lo ? lo : v > hi ? hi : v;
}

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

void SelRectSettings::take(const ToolOptions& o)
{
    takeShape(shape, o);
    cornerRadius = o.cornerRadius;
    feather = o.selectionFeather;
    function = o.selectionFunction;
}
void SelRectSettings::give(ToolOptions& o) const
{
    giveShape(shape, o);
    o.cornerRadius = cornerRadius;
    o.selectionFeather = feather;
    o.selectionFunction = function;
}

void SelEllipseSettings::take(const ToolOptions& o)
{
    takeShape(shape, o);
    cornerCount = o.cornerCount;
    feather = o.selectionFeather;
    function = o.selectionFunction;
}
void SelEllipseSettings::give(ToolOptions& o) const
{
    giveShape(shape, o);
    o.cornerCount = cornerCount;
    o.selectionFeather = feather;
    o.selectionFunction = function;
}

void SelPolygonSettings::take(const ToolOptions& o)
{
    input = o.polygonInput;
    drag = o.polygonDrag;
    feather = o.selectionFeather;
    function = o.selectionFunction;
}
void SelPolygonSettings::give(ToolOptions& o) const
{
    o.polygonInput = input;
    o.polygonDrag = drag;
    o.selectionFeather = feather;
    o.selectionFunction = function;
}

void LassoSettings::take(const ToolOptions& o)
{
    input = o.lassoInput;
    drag = o.lassoDrag;
    mode = o.lassoMode;
    tolerance = o.lassoTolerance;
    feather = o.selectionFeather;
    function = o.selectionFunction;
    antiAlias = o.lassoAntiAlias;
}
void LassoSettings::give(ToolOptions& o) const
{
    o.lassoInput = input;
    o.lassoDrag = drag;
    o.lassoMode = mode;
    o.lassoTolerance = tolerance & 0xFFFF;
    o.selectionFeather = feather;
    o.selectionFunction = function;
    o.lassoAntiAlias = antiAlias;
}

void MagicWandSettings::take(const ToolOptions& o)
{
    input = o.floodInput;
    tolerance = o.floodTolerance;
    function = o.wandFunction;
    antiAlias = o.floodAntiAlias;
}
void MagicWandSettings::give(ToolOptions& o) const
{
    o.floodInput = input;
    o.floodTolerance = tolerance & 0xFFFF;
    o.wandFunction = function;
    o.floodAntiAlias = antiAlias;
}

void BrushSettings::take(const ToolOptions& o)
{
    direction = o.brushDirection;
    step = o.brushStep;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void BrushSettings::give(ToolOptions& o) const
{
    o.brushDirection = direction;
    o.brushStep = step;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void AirbrushSettings::take(const ToolOptions& o) { opacity = o.airbrushOpacity; }
void AirbrushSettings::give(ToolOptions& o) const { o.airbrushOpacity = opacity; }

void StampSettings::take(const ToolOptions& o) { opacity = o.stampOpacity; }
void StampSettings::give(ToolOptions& o) const { o.stampOpacity = opacity; }

void RectShapeSettings::take(const ToolOptions& o)
{
    takeShape(shape, o);
    cornerRadius = o.cornerRadius;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void RectShapeSettings::give(ToolOptions& o) const
{
    giveShape(shape, o);
    o.cornerRadius = cornerRadius;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void EllipseShapeSettings::take(const ToolOptions& o)
{
    takeShape(shape, o);
    cornerCount = o.cornerCount;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void EllipseShapeSettings::give(ToolOptions& o) const
{
    giveShape(shape, o);
    o.cornerCount = cornerCount;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void PolygonFillSettings::take(const ToolOptions& o)
{
    input = o.polygonInput;
    drag = o.polygonDrag;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void PolygonFillSettings::give(ToolOptions& o) const
{
    o.polygonInput = input;
    o.polygonDrag = drag;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void PaintCanSettings::take(const ToolOptions& o)
{
    input = o.floodInput;
    source = o.bucketSource;
    tolerance = o.floodTolerance;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
    antiAlias = o.floodAntiAlias;
}
void PaintCanSettings::give(ToolOptions& o) const
{
    o.floodInput = input;
    o.bucketSource = source;
    o.floodTolerance = tolerance & 0xFFFF;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
    o.floodAntiAlias = antiAlias;
}

void WaterDropSettings::take(const ToolOptions& o)
{
    strength = int32_t(o.waterDropStrength);
    opacity = o.waterDropOpacity;
}
void WaterDropSettings::give(ToolOptions& o) const
{
    o.waterDropStrength = float(clampInt(strength, 0, 30));
    o.waterDropOpacity = opacity;
}

void SmudgeSettings::take(const ToolOptions& o) { mix = o.smudgeMix; }
void SmudgeSettings::give(ToolOptions& o) const { o.smudgeMix = mix; }

void PolygonSettings::take(const ToolOptions& o)
{
    input = o.polygonInput;
    drag = o.polygonDrag;
    closed = o.polygonClosed;
    opacity = o.paintOpacity;
}
void PolygonSettings::give(ToolOptions& o) const
{
    o.polygonInput = input;
    o.polygonDrag = drag;
    o.polygonClosed = closed;
    o.paintOpacity = opacity;
}

void LineSettings::take(const ToolOptions& o)
{
    shape = {o.lineFromCentre, o.lineConstraint, o.lineWidth, o.lineHeight};
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void LineSettings::give(ToolOptions& o) const
{
    o.lineFromCentre = shape.origin;
    o.lineConstraint = shape.constraint;
    o.lineWidth = shape.width;
    o.lineHeight = shape.height;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void EraserSettings::take(const ToolOptions& o)
{
    shape = o.eraserShape;
    mode = o.eraserMode;
    opacity = o.eraserOpacity;
}
void EraserSettings::give(ToolOptions& o) const
{
    o.eraserShape = shape;
    o.eraserMode = mode;
    o.eraserOpacity = opacity;
}

void IlluminationSettings::take(const ToolOptions& o)
{
    brightness = o.illuminationBrightness;
    opacity = o.illuminationOpacity;
}
void IlluminationSettings::give(ToolOptions& o) const
{
    o.illuminationBrightness = brightness;
    o.illuminationOpacity = opacity;
}

void SharpenSettings::take(const ToolOptions& o)
{
    strength = o.sharpenStrength;
    opacity = o.sharpenOpacity;
}
void SharpenSettings::give(ToolOptions& o) const
{
    o.sharpenStrength = strength;
    o.sharpenOpacity = opacity;
}

void MonoSettings::take(const ToolOptions& o) { opacity = o.monoOpacity; }
void MonoSettings::give(ToolOptions& o) const { o.monoOpacity = opacity; }

void MosaicSettings::take(const ToolOptions& o)
{
    divisor = o.mosaicDivisor;
    opacity = o.mosaicOpacity;
}
void MosaicSettings::give(ToolOptions& o) const
{
    o.mosaicDivisor = divisor;
    o.mosaicOpacity = opacity;
}

void ImageHoseSettings::take(const ToolOptions& o)
{
    mode = o.hoseMode;
    sizeFluctuation = o.hoseSizeFluctuation;
    startScale = o.hoseStartScale;
    endScale = o.hoseEndScale;
    penStep = o.hosePenStep;
    startOpacity = o.hoseStartOpacity;
    positionFluctuation = o.hosePositionFluctuation;
    divisions = o.hoseDivisions;
    flag = o.hoseFlag;
}
void ImageHoseSettings::give(ToolOptions& o) const
{
    o.hoseMode = mode;
    o.hoseSizeFluctuation = sizeFluctuation;
    o.hoseStartScale = startScale;
    o.hoseEndScale = endScale;
    o.hosePenStep = penStep;
    o.hoseStartOpacity = startOpacity;
    o.hosePositionFluctuation = positionFluctuation;
    o.hoseDivisions = divisions;
    o.hoseFlag = flag;
}

void QuarterArcSettings::take(const ToolOptions& o)
{
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void QuarterArcSettings::give(ToolOptions& o) const
{
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

void ArcSettings::take(const ToolOptions& o)
{
    connected = o.arcConnected;
    opacity = o.paintOpacity;
    blendMode = o.paintBlendMode;
}
void ArcSettings::give(ToolOptions& o) const
{
    o.arcConnected = connected;
    o.paintOpacity = opacity;
    o.paintBlendMode = blendMode;
}

namespace toolrec {

void limitOptions(ToolOptions& o)
{
    const ToolOptions d;
    o.shapeFromCentre = flag(o.shapeFromCentre);
    o.shapeConstraint = enumerated(o.shapeConstraint, 4, d.shapeConstraint);
    o.fixedWidth = size(o.fixedWidth);
    o.fixedHeight = size(o.fixedHeight);
    o.cornerRadius = clampFloat(o.cornerRadius, 0.0f, 100.0f, 0.0f);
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
    if (o.sharpenStrength < 0 || o.sharpenStrength > 7)
        o.sharpenStrength = 0;
    if (o.mosaicDivisor != 16 && o.mosaicDivisor != 8 && o.mosaicDivisor != 4 && o.mosaicDivisor != 2 &&
        o.mosaicDivisor != 1)
        o.mosaicDivisor = 4;
    o.arcConnected = flag(o.arcConnected);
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
