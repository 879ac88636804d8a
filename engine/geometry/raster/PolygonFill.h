#pragma once
// Paints one colour into a node inside a float polygon, with anti-aliased
// edges, through the scan conversion. The node's mask (when it has one)
// takes the union of its old value and the coverage, and the colour is
// weighted against that union. Pixels of coverage 0 are left alone: nothing
// is read, recorded or written there.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

// scanOptionA and scanOptionB go to the scan conversion unchanged (its
// value and its winding flag).
void fillPolygon(FBitmap& node, const TmpPolygon<float>& polygon, const ChannelValues& values, int32_t scanOptionA,
                 bool notify, bool scanOptionB);
// Several contours, one shape under the fill rule; nothing for an empty list.
void fillPolyPolygon(FBitmap& node, const TmpPolyPolygon<float>& polygons, const ChannelValues& values,
                     int32_t scanOptionA, bool notify, bool scanOptionB);

} // namespace QV
