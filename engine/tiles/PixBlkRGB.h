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
};

} // namespace QV
