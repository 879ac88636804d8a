#pragma once
// Adjustment layers on the engine's seams: the record reader and the block
// routine, installed once at start-up (and by tools that read documents).
#include "engine/bitmap/FBitmapFilterPixBlk.h"

namespace QV {

// Installs the filter-record reader and the adjustment-layer block routine.
void installFilterLayers();

// Makes sure the layer's filter has the engine it runs on; nothing without
// a filter.
void initLayerPinsel(FBitmapFilterPixBlk* layer);

} // namespace QV
