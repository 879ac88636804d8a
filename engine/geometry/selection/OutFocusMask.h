#pragma once
// Softening a selection mask in place with a blur, over the tiles that
// its content can reach.
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Rect.h"

namespace QV {

// The blur that softens a mask: the defocus filter once it exists, a
// simple blur in the tests.
class MaskSoftener {
public:
    virtual ~MaskSoftener() = default;
    // The filter's begin step; false stops before anything is changed.
    virtual bool begin(FBitmap& mask, int radius) = 0;
    // Softens the mask in place over those tiles (tile indexes,
    // inclusive); may throw the engine's cancel.
    virtual void runTiles(FBitmap& mask, const Rect& tiles) = 0;
};

// True when the mask was softened or had nothing to soften (an empty mask,
// a radius of 0 or less); false without a softener, when its begin step
// declines, or when a cancel or another engine error ended the run, after
// which the caller discards its copy of the mask.
bool outFocusMask(FBitmap& mask, int radius, MaskSoftener* softener);

} // namespace QV
