#pragma once
// Which pixels of a source layer belong to the area the user clicked: the
// contiguous flood fill and the colour-range fill. Both write a 16-bit
// mask of the source's size that the caller has just made (all 0).
//
// Colour mode (reference alpha 2048 or more) compares channel values over
// the shorter of the two value lists; mask mode compares the source's mask
// (alpha) with the tolerance and takes the pixels that do not exceed it.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

inline constexpr uint16_t kFloodColourModeAlpha = 2048;
inline constexpr int kFloodMaxSoftSteps = 255;

// The contiguous fill from start, 4-connected. tolerance is clamped to
// 0..65535, softSteps (soft edge width in pixels) to 0..255. clip may be
// null (the whole source). clock is ticked as the fill works; a cancel
// (or any engine error) answers false and keeps what was written. With
// reference or referenceAlpha null the start pixel's own colour and alpha
// are used. False also for an empty area or a start outside it; true when
// the start pixel itself does not match (nothing filled).
bool floodFill(FBitmap& target, FBitmap& source, const Point& start, int tolerance, int softSteps, const Rect* clip,
               FBitmap::Clock* clock, const ChannelValues* reference, const uint16_t* referenceAlpha);

// Every pixel inside the clip (the whole source when null) is rated on its
// own, with a linear ramp of width softness beyond the tolerance; the rest
// of the target stays 0. Progress steps once per tile; its errors pass.
bool colourRangeFill(FBitmap& target, FBitmap& source, const ChannelValues& reference, uint16_t referenceAlpha,
                     int tolerance, int softness, const Rect* clip, FBitmap::Progress* progress);

// How close pixel is to reference, 0..0xFFFF, for the soft edge.
uint16_t floodSimilarity(const ChannelValues& pixel, uint16_t alpha, const ChannelValues& reference, uint16_t mode);

// The source's pixels, cut by the clip when one is given (its corners in
// any order); false when nothing is left. The area lies within the
// source's tile grid, so every tile index taken from it is valid.
bool floodSourceArea(const FBitmap& source, const Rect* clip, Rect& area);

// The node's channel values at p; outside the node (unless boundless) as
// many zeros as it has channels.
void pixelValuesOrZero(FBitmap& node, const Point& p, ChannelValues& out);

// 0 outside the node; 0xFFFF without a mask; else the mask's value (0
// outside the mask).
uint16_t maskValueAt(FBitmap& node, const Point& p);

} // namespace QV
