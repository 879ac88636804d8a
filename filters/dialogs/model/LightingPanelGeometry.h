#pragma once
// The lighting dialog's placement panel without its window: panel points
// and thousandths, the record under the pointer, the icon chosen by the
// azimuth, the dark-colour rule, the target marker, the aiming line's
// dashes, and the edits the mouse makes to the light list. Every index is
// checked; one out of range changes nothing.
#include <array>
#include <vector>

#include "filters/dialogs/model/LightingBlock.h"
#include "filters/engines/lighting/LightDerivation.h"

namespace QV::LightingPanel {

struct PanelPoint {
    int x = 0, y = 0;
    bool operator==(const PanelPoint&) const = default;
};

// (S/2 + R x / 1000, S/2 - R y / 1000), integer divisions truncating.
PanelPoint toPanel(int x, int y, int S, int R);
// The thousandths of a panel point; R of 0 gives the centre.
PanelPoint toThousandths(int px, int py, int S, int R);

struct Hot {
    int record = 0;       // 0: none
    bool target = false;  // the selected light's target
    bool operator==(const Hot&) const = default;
};
// The light (or the selected light's target) under the pointer, given in
// thousandths.
Hot hotRecord(const FilterLightingParam& block, int selected, int x, int y, int R);

// The strip image of a spotlight or parallel light for its azimuth.
int stripImage(float azimuth);
// Whether the icon needs its outline drawn inverted.
bool isDark(const ColorWRGB& colour);

// The twelve corners of the plus sign around (cx, cy); arm e (6, or 8 for
// the hot light), 2 (e / 4) + 1 pixels thick.
std::array<PanelPoint, 12> targetMarker(int cx, int cy, int e);

struct DashPixel {
    PanelPoint at;
    bool black = true;
};
// The aiming line from the light to its target, pixel by pixel along the
// longer axis, in dashes of four; empty when both are one point.
std::vector<DashPixel> aimingLine(PanelPoint from, PanelPoint to);

struct Segment {
    PanelPoint from, to;
    bool operator==(const Segment&) const = default;
};
// The second point of a segment lying more than 1000 pixels outside the
// S x S panel, moved along the segment's line until its longer coordinate
// is -15000 or S + 15000.
PanelPoint farMoved(PanelPoint from, PanelPoint to, int S);
// The dotted outline of the area a light lights, in panel points: a
// spotlight's cone edge by 32 rays, a parallel light's band as a
// rectangle, a point light's circle of its height. Empty for other kinds.
std::vector<Segment> litOutline(const LightSourceParam& light, int S, int R, int D);

// A click on an empty place: a copy of the selected light (the placeholder
// when none) at (x, y) in thousandths, its target moved along with Shift;
// derived, appended and selected. False at the light cap.
bool addLightAt(FilterLightingParam& block, int& selected, int x, int y, bool shift, const LightPanelScale& panel);
// A drag of the hot record to (x, y) in thousandths, held to -1000..1000.
void dragTo(FilterLightingParam& block, const Hot& hot, int x, int y, bool shift, const LightPanelScale& panel);
// "削除": the selected light's target back to the centre, or the hot light
// removed and the rest renumbered.
void removeHot(FilterLightingParam& block, const Hot& hot, int& selected, const LightPanelScale& panel);

} // namespace QV::LightingPanel
