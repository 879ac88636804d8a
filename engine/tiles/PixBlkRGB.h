#pragma once
// The red, green and blue tiles of one tile position.
#include "engine/tiles/PixBlk16.h"

namespace QV {

class PixBlkList;

class PixBlkRGB {
public:
    PixBlk16 red;
    PixBlk16 green;
    PixBlk16 blue;

    PixBlkRGB() = default;
    PixBlkRGB(const PixBlkRGB&) = default;
    // Each handle takes the other's fill and changed flag and shares its
    // block.
    PixBlkRGB& operator=(const PixBlkRGB&) = default;

    // Each channel becomes uniform v with changed clear.
    void setFill(uint16_t v);
    // Channels shared from a tile list by its channel count (1 or 3).
    void setFromList(const PixBlkList& list, int channels);
    void takeFirstThree(const PixBlkList& list);
    // Reduces n x n colour tiles (row by row) into this one, channel by
    // channel; coverage (n x n blocks or null) limits the averages to the
    // samples it covers.
    void reduceFrom(int n, const PixBlkRGB* const* sources, const PixBlk16* const* coverage, bool pointSample);
};

} // namespace QV
