/*
 * Carries the panel's options into the live gestures, shapes, composes and filters, and generates
 * the Get, Set and Reset methods of the settings records. A Set merges its record into a copy of
 * the options, limits the copy, stores it and calls ApplyOptions; a Reset takes the same road with
 * factory values. Plain fields are simply overwritten, while coverage nodes and filter kernels are
 * rebuilt only on a change. Settings such as the brush's step and the stamp's opacity are not
 * written here but read when the tool's command is built.
 */
#include <memory>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "ui/palettes/CmdPanelTools.h"

// The compose owns its coverage node, which is freed here on replacement. Full opacity, 0xFFFF, is
// held as no node at all; a level of 0x8000 gets a node of that value.
void CmdPanelTools::SetComposeOpacity(QV::Pinsel::Compose& compose, uint16_t level)
{
    // The new node first, so a failure keeps the old one in place.
    std::unique_ptr<QV::FBitmapSimpleColor> fresh;
    if (level != 0xFFFF)
        fresh = std::make_unique<QV::FBitmapSimpleColor>(level);
    QV::FBitmap* old = compose.extraCoverage;
    compose.extraCoverage = fresh.release();
    compose.strength = level;
    delete old;
}

namespace {
void opacityOf(CmdPanelTools& p, QV::Pinsel::Compose& c, uint16_t level)
{
    // Comparing strength alone is not enough: a compose with strength 0x8000 but no node still
    // needs one, and one at 0xFFFF must have none.
    if (c.strength != level || (level == 0xFFFF) != (c.extraCoverage == nullptr))
        p.SetComposeOpacity(c, level);
}

// A filter's strength; its kernel is rebuilt only when the strength changed.
template <class F, class Level, class V>
void retune(F* filter, Level F::*level, const V& value, void (F::*rebuild)())
{
    // A missing filter is skipped, so ApplyOptions may run before the filters exist.
    if (filter && filter->*level != value) {
        filter->*level = value;
        (filter->*rebuild)();
    }
}
} // namespace

void CmdPanelTools::ApplyOptions()
{
    const ToolOptions& o = options;
    dragGesture.fromCentre = o.shapeFromCentre;
    dragGesture.sizeMode = o.shapeConstraint;
    dragGesture.fixedWidth = o.fixedWidth;
    dragGesture.fixedHeight = o.fixedHeight;
    lineGesture.fromCentre = o.lineFromCentre;
    lineGesture.sizeMode = o.lineConstraint;
    lineGesture.fixedWidth = o.lineWidth;
    lineGesture.fixedHeight = o.lineHeight;
    // The filled and the outlined shape share one corner option, so a change for either tool shows
    // in both.
    rectShape.cornerRadius = o.cornerRadius;
    rectLineShape.cornerRadius = o.cornerRadius;
    ovalShape.segments = o.cornerCount;
    ovalLineShape.segments = o.cornerCount;
    selectionCompose.blurRadius = o.selectionFeather;
    selectionCompose.requestedMode = o.selectionFunction;
    wandCompose.requestedMode = o.wandFunction;
    paintCompose.blendMode = o.paintBlendMode;
    opacityOf(*this, paintCompose, o.paintOpacity);
    opacityOf(*this, airbrushCompose, o.airbrushOpacity);
    opacityOf(*this, waterDropCompose, o.waterDropOpacity);
    opacityOf(*this, eraseCompose, o.eraserOpacity);
    opacityOf(*this, illuminationCompose, o.illuminationOpacity);
    opacityOf(*this, sharpenCompose, o.sharpenOpacity);
    opacityOf(*this, monoCompose, o.monoOpacity);
    opacityOf(*this, mosaicCompose, o.mosaicOpacity);
    // A chosen input of 1 gives 0 here whatever the drag flag says; input 0 with the flag set is
    // effectively 2 and gives 1.
    polygonGesture.dragAddsPoints = ToolOptions::effectiveInput(o.polygonInput, o.polygonDrag) == 2 ? 1 : 0;
    polygonGesture2.dragAddsPoints = ToolOptions::effectiveInput(o.lassoInput, o.lassoDrag) == 2 ? 1 : 0;
    arcGesture.chain = o.arcConnected ? 1 : 0;
    floodShape.tolerance = o.floodTolerance;
    floodShape.antialias = o.floodAntiAlias;
    lassoClipShape.tolerance = o.lassoTolerance;
    lassoClipShape.antialias = o.lassoAntiAlias;
    lassoClipShape.wholeImage = o.lassoMode ? 1 : 0;
    polygonLineShape.closedLine = o.polygonClosed ? 1 : 0;
    // The drawing-filter tools' filters.
    retune(waterDropFilter, &QV::Pinsel::FilterOutFocus3::radius, o.waterDropStrength,
           &QV::Pinsel::FilterOutFocus3::makeKernel);
    if (illuminationFilter) {
        // One option drives both values: the factory 20 sets brightness 20 and contrast 20.
        illuminationFilter->brightness = o.illuminationBrightness;
        illuminationFilter->contrast = o.illuminationBrightness;
    }
    retune(sharpenFilter, &QV::Pinsel::FilterSharp::level, o.sharpenStrength, &QV::Pinsel::FilterSharp::loadKernel);
    if (mosaicFilter) {
        mosaicFilter->columns = o.mosaicDivisor;
        mosaicFilter->rows = o.mosaicDivisor;
    }
}

// Limiting the copy first means the stored options never pass through an out-of-range value: a
// sharpen level of 9 is already 0 when it is stored. Reset changes only the options its record
// maps, but some are shared, so resetting the selection rectangle also resets the fixed size used
// by the filled and outlined shapes.
#define TV_PANEL_RECORD(R)                      \
    void CmdPanelTools::Get##R(R& r) const      \
    {                                           \
        r.take(options);                        \
    }                                           \
    void CmdPanelTools::Set##R(const R& r)      \
    {                                           \
        ToolOptions o = options;                \
        r.give(o);                              \
        toolrec::limitOptions(o);               \
        options = o;                            \
        ApplyOptions();                         \
    }                                           \
    void CmdPanelTools::Reset##R()              \
    {                                           \
        R d;                                    \
        d.take(ToolOptions{});                  \
        Set##R(d);                              \
    }
TV_TOOL_RECORDS(TV_PANEL_RECORD)
#undef TV_PANEL_RECORD

void CmdPanelTools::ResetAllToolSettings()
{
#define TV_RESET_RECORD(R) Reset##R();
    // Each reset has already applied the options, so the closing call finds opacities and kernels
    // unchanged and rebuilds nothing.
    TV_TOOL_RECORDS(TV_RESET_RECORD)
#undef TV_RESET_RECORD
    ApplyOptions();
}
