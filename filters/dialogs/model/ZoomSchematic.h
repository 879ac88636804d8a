#pragma once
// The zoom dialog's schematic: the untouched centre and the streaks drawn
// at a grid of sample points, as polylines, and the centre's size picked
// with the mouse.
#include <cstdint>
#include <vector>

#include "filters/dialogs/model/DirectionDial.h"
#include "filters/dialogs/model/ZoomRecord.h"

namespace QV::ZoomSchematic {

using DirectionDial::Pt;
// A move to the first point, then lines to the others.
using Polyline = std::vector<Pt>;

// The schematic's radius for its side: side / 2 - 1, at least 1.
double radiusOf(int side);
// The untouched centre's radius in pixels.
int clearRadius(int32_t clear, double radius);
// The clear ratio a pointer picks: its distance from the centre against
// the radius, 0..100.
int32_t trackClear(Pt centre, Pt pointer, double radius);
// The sample points about the centre (axis points repeat, as drawn).
std::vector<Pt> samplePoints(Pt centre, int side);
// One streak at a sample point for the record (brought into range first);
// empty inside the clear circle or for a mode without streaks.
Polyline streak(Pt centre, int side, const FilterDashParam& record, Pt sample);
// Every streak of the schematic.
std::vector<Polyline> streaks(Pt centre, int side, const FilterDashParam& record);

} // namespace QV::ZoomSchematic
