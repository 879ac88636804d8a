#pragma once
// The brush page's brush values and their binding to the panel's forms:
// the brush, airbrush and smudge pens each keep their own brush, the
// outline tools share one line width.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"

class CmdPanelTools;

namespace brushes {

struct BrushValues {
    float diameter, density, aspect, angle;
    bool operator==(const BrushValues&) const = default;
};

// What the state needs of the page's controls, list and preview.
class BrushPageControls {
public:
    virtual ~BrushPageControls() = default;
    // Slider positions and edit numbers, already truncated.
    virtual void WriteControls(int diameterPosition, int densityPosition, int diameterText, int densityText) = 0;
    virtual void EnableDensity(bool enable) = 0;
    // The list shown for the mode with no selection: cells refilled and
    // redrawn, scroll bar set.
    virtual void ShowList(int mode) = 0;
    // The stamp list's selection cleared (flag, cell, index).
    virtual void ClearStampSelection() = 0;
    virtual void PreviewBrush(const BrushValues& values, bool invalidate) = 0;
};

class BrushState {
public:
    enum Mode : int { ModeUnset = -1, ModeStamp = 0, ModeLine = 1 };
    enum Slot : int { SlotBrush = 1113, SlotAirbrush = 1114, SlotSmudge = 1121, SlotNone = 0 };
    static constexpr float kUnchanged = -1.0f;
    static constexpr BrushValues kInitialCurrent{32, 50, 100, 0};
    static constexpr BrushValues kInitialLine{32, 100, 100, 0};
    static constexpr BrushValues kInitialTool{16, 50, 100, 0};
    static constexpr BrushValues kResetLine{10, 100, 100, 0};

    BrushState(CmdPanelTools& panel, BrushPageControls& controls) : panel_(panel), controls_(controls) {}

    void SetTool(int tool);
    int SetBrush(float diameter, float density, float aspect, float angle, QV::FBitmap* stamp = nullptr);

    // Every tool's brush set in turn (line brush first), then the mode and
    // tool slot chosen again; the page resets or restores its lists and
    // folder itself.
    void ApplyBrushes(const BrushValues& line, const BrushValues& brush, const BrushValues& air,
                      const BrushValues& smudge);
    void ResetBrushes() { ApplyBrushes(kResetLine, kInitialTool, kInitialTool, kInitialTool); }

    // Writes the controls from values inside the guard.
    void WriteControls(const BrushValues& values);
    bool Updating() const { return updating_ != 0; }
    // The page's own updates of its controls run inside the guard.
    void BeginUpdate() { ++updating_; }
    void EndUpdate() { --updating_; }

    // True for the outline tools that use the line list.
    static bool IsLineTool(int tool) { return tool == 1123 || tool == 1124 || tool == 1125; }
    // The airbrush pen's opacity for a density.
    static uint16_t AirbrushOpacity(float density);

    int mode = ModeUnset;
    int toolSlot = SlotBrush;
    BrushValues current = kInitialCurrent;
    BrushValues line = kInitialLine;
    BrushValues brushTool = kInitialTool;
    uint8_t imageStamp = 0;
    BrushValues airbrush = kInitialTool;
    BrushValues smudge = kInitialTool;
    // The slot whose form was last brought up to date.
    int lastApplied = SlotNone;

    // The stored brush of a slot (1113, 1114, 1121; anything else the line).
    BrushValues& Stored(int slot);

private:
    CmdPanelTools& panel_;
    BrushPageControls& controls_;
    int updating_ = 0;
};

} // namespace brushes
