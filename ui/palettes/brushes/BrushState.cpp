/*
 * Moves brush values between the page's controls, the stored brush of each tool, and the panel's
 * pens and outline shapes. SetTool picks the mode and slot and then calls SetBrush, whose first
 * call after a slot change normally just loads that tool's stored brush into current. Later calls
 * compare current with the stored brush and update the pen on a difference. Line mode bypasses
 * current and works on line. The updating_ counter keeps SetBrush from writing the controls while
 * they are being updated.
 */
#include "ui/palettes/brushes/BrushState.h"

#include <cmath>
#include <utility>

#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/brushes/DiameterScale.h"

namespace brushes {
namespace {

// Values of -1 are left as they stand; answers whether anything differs.
bool differs(const BrushValues& b, float d, float den, float asp, float ang)
{
    return (d != BrushState::kUnchanged && d != b.diameter) || (den != BrushState::kUnchanged && den != b.density) ||
           (asp != BrushState::kUnchanged && asp != b.aspect) || (ang != BrushState::kUnchanged && ang != b.angle);
}

void store(BrushValues& b, float d, float den, float asp, float ang)
{
    if (d != BrushState::kUnchanged)
        b.diameter = d;
    if (den != BrushState::kUnchanged)
        b.density = den;
    if (asp != BrushState::kUnchanged)
        b.aspect = asp;
    if (ang != BrushState::kUnchanged)
        b.angle = ang;
}

// Truncation toward zero of a value the page has already limited; values
// far outside an int (never produced by the page) stop at its ends.
int truncated(float v)
{
    // The bounds are the nearest floats inside the ends of int. The negated test also catches a
    // NaN, which gives 0.
    if (!(v > -2147483520.0f))
        return v != v ? 0 : -2147483647;
    if (v > 2147483520.0f)
        return 2147483647;
    return static_cast<int>(v);
}

} // namespace

BrushValues& BrushState::Stored(int slot)
{
    switch (slot) {
    case SlotBrush: return brushTool;
    case SlotAirbrush: return airbrush;
    case SlotSmudge: return smudge;
    default: return line;
    }
}

uint16_t BrushState::AirbrushOpacity(float density)
{
    int q = truncated(density);
    q = q < 0 ? 0 : (q > 100 ? 100 : q);
    // Scaled to 255 in whole steps, then spread to 16 bits: 50 gives 127 and then 32639, 100 gives
    // 65535.
    return static_cast<uint16_t>(q * 255 / 100 * 257);
}

void BrushState::WriteControls(const BrushValues& v)
{
    // A counter rather than a flag, so this can run inside BeginUpdate without ending the outer
    // guard.
    ++updating_;
    controls_.WriteControls(truncated(diameterToSlider(v.diameter)), truncated(v.density), truncated(v.diameter),
                            truncated(v.density));
    --updating_;
}

void BrushState::SetTool(int tool)
{
    if (IsLineTool(tool)) {
        if (mode == ModeLine)
            return;
        controls_.EnableDensity(false);
        mode = ModeLine;
        // Adopts the width the rectangle shape has now. SetBrush returns early when nothing
        // differs, so the preview and controls are brought up to date separately below.
        SetBrush(panel_.rectLineShape.lineWidth, 100, kUnchanged, kUnchanged, nullptr);
        controls_.ShowList(ModeLine);
        controls_.PreviewBrush(line, true);
        WriteControls(line);
        return;
    }
    if (mode != ModeStamp) {
        mode = ModeStamp;
        controls_.EnableDensity(true);
        controls_.ShowList(ModeStamp);
        controls_.PreviewBrush(current, true);
    } else {
        controls_.ClearStampSelection();
    }
    WriteControls(current);
    toolSlot = tool == SlotAirbrush ? SlotAirbrush : (tool == SlotSmudge ? SlotSmudge : SlotBrush);
    // When the brush slot was already the last applied, this call also replaces an image stamp
    // with one built from the values.
    SetBrush(current.diameter, current.density, current.aspect, current.angle, nullptr);
}

void BrushState::ApplyBrushes(const BrushValues& l, const BrushValues& brush, const BrushValues& air,
                              const BrushValues& smudgeValues)
{
    const int oldMode = mode, oldSlot = toolSlot;
    SetTool(1123);
    SetBrush(l.diameter, l.density, l.aspect, l.angle);
    const std::pair<int, const BrushValues*> tools[3] = {
        {SlotBrush, &brush}, {SlotAirbrush, &air}, {SlotSmudge, &smudgeValues}};
    for (const auto& [tool, v] : tools) {
        // This loads the tool's old brush and marks it as last applied; without it the SetBrush
        // below would load that brush instead of applying v.
        SetTool(tool);
        SetBrush(v->diameter, v->density, v->aspect, v->angle);
    }
    // The loop ends on the smudge tool. A mode that was still unset becomes line mode here.
    if (oldMode != ModeStamp)
        SetTool(1123);
    else if (oldSlot == SlotBrush || oldSlot == SlotAirbrush || oldSlot == SlotSmudge)
        SetTool(oldSlot);
    controls_.PreviewBrush(mode == ModeStamp ? current : line, true);
}

int BrushState::SetBrush(float d, float den, float asp, float ang, QV::FBitmap* stampNode)
{
    if (mode != ModeStamp) {
        if (!differs(line, d, den, asp, ang))
            return 1;
        store(line, d, den, asp, ang);
        if (!updating_)
            WriteControls(line);
        const float w = line.diameter;
        panel_.rectLineShape.lineWidth = w;
        panel_.ovalLineShape.lineWidth = w;
        // Splits the width into a whole part and the rest: 7 gives 4 and 3, 2.5 gives 1 and 1.5.
        const float a = static_cast<float>(truncated((w + 1.0f) * 0.5f));
        panel_.polygonLineShape.widthA = a;
        panel_.polygonLineShape.widthB = w - a;
        controls_.PreviewBrush(line, false);
        return 1;
    }

    store(current, d, den, asp, ang);
    switch (toolSlot) {
    case SlotBrush:
        if (stampNode) {
            panel_.brushPen.SetStampBitmap(current.diameter * 0.5f, stampNode);
            imageStamp = 1;
        } else if (lastApplied == SlotBrush) {
            // An image stamp forces a rebuild even when the values equal the stored ones, since
            // brushTool does not record it.
            if (!(current == brushTool) || imageStamp) {
                panel_.brushPen.BuildStamp(current.diameter * 0.5f, current.density, current.aspect, current.angle);
                brushTool = current;
                imageStamp = 0;
            }
        } else {
            // The slot was just chosen, so the passed values give way to the stored brush and the
            // pen is left alone.
            current = brushTool;
        }
        break;
    case SlotAirbrush:
        if (lastApplied == SlotAirbrush) {
            if (!(current == airbrush)) {
                // Density acts through the pen's opacity, so the stamp itself is built with 0.
                panel_.airbrushPen.BuildStamp(current.diameter * 0.5f, 0.0f, current.aspect, current.angle);
                panel_.airbrushPen.opacity = AirbrushOpacity(current.density);
                airbrush = current;
            }
        } else {
            current = airbrush;
        }
        break;
    case SlotSmudge:
        if (lastApplied == SlotSmudge) {
            if (!(current == smudge)) {
                // Only the size reaches the pen, yet a change in any of the four values is stored.
                panel_.smudgePen.setBrushSize(current.diameter * 0.5f);
                smudge = current;
            }
        } else {
            current = smudge;
        }
        break;
    default: break;
    }
    // Set after the switch, which needs the previous slot to notice a change of tool.
    lastApplied = toolSlot;
    if (!updating_)
        WriteControls(current);
    controls_.PreviewBrush(current, false);
    return 1;
}

} // namespace brushes
