#pragma once
// Colour-range matching: similarity of colours, the similarity map of a tile,
// and removing, replacing or filling behind a colour on a tile.
#include <cstdint>

#include "engine/tiles/PixBlk16.h"

namespace QV {

// Similarity of two colours of n channels (0xFFFF: alike).
uint16_t colourSimilarity(const uint16_t* a, const uint16_t* b, int n, bool shape, bool matchLow,
                          bool matchHigh);

// Keeps the top part of the range, of width t, stretched over the whole range.
uint16_t colourTolerance(uint16_t v, uint16_t t);

// The threshold as a 16-bit level: 0 for <= 0 or NaN, 0xFFFF from 1 up,
// otherwise trunc(threshold * 65536) in single precision.
uint16_t colourThreshold(float threshold);

// tileBytes is always 8192 (4096 samples). Channel arrays hold n tiles.
void colourSimilarityTile(int tileBytes, PixBlk16& out, int n, const PixBlk16* const* a,
                          const PixBlk16* const* b, bool shape, bool matchLow, bool matchHigh);

// target, targetWeight and coverage may be null.
void replaceColourTile(int tileBytes, int n, PixBlk16* const* colour, PixBlk16& alpha,
                       const PixBlk16* const* reference, const PixBlk16& referenceWeight,
                       const PixBlk16* const* target, const PixBlk16* targetWeight,
                       const PixBlk16* coverage, uint16_t tolerance, float threshold);

void replaceColourTileOpaque(int tileBytes, int n, PixBlk16* const* colour, PixBlk16& alpha,
                             const PixBlk16* const* reference, const PixBlk16* const* target,
                             const PixBlk16* coverage, uint16_t tolerance, float threshold);

// The last argument is not read.
void fillColourTile(int tileBytes, int n, PixBlk16* const* colour, PixBlk16& alpha,
                    const PixBlk16* const* fillColour, const PixBlk16* weight, const PixBlk16* coverage,
                    uint16_t tolerance, float unused);

} // namespace QV
