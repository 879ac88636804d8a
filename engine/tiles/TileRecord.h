#pragma once
// Tile and quarter records of 8-bit and 16-bit tiles on the engine's streams.
#include <cstdint>

namespace QV {

class ARCBase;
class PixBlk16;
class PixBlk8;

// Writes the tile's record; the tile is not changed.
void writeTile(ARCBase& ar, const PixBlk16& tile, int splitDepth);
void writeTile(ARCBase& ar, const PixBlk8& tile, int splitDepth);

// Replaces the tile by a record read from the stream. A record that fails
// leaves the tile uniform (its fresh storage given back) and raises the error.
void readTile(ARCBase& ar, PixBlk16& tile);
void readTile(ARCBase& ar, PixBlk8& tile);

// One 8-bit quarter record from a tile's 64x64 samples (or null: uniform).
void writeQuarter8(ARCBase& ar, const uint8_t* pixels, uint16_t fill, int qx, int qy, int splitDepth);

// Reads one quarter record: null for a uniform quarter, else 1,024 samples
// from the work allocator that the caller frees with memFree.
uint8_t* readQuarter8(ARCBase& ar, uint16_t* fill);
// The same into 32x32 samples at samples; false for a quarter of one value.
bool readQuarter8Into(ARCBase& ar, uint8_t* samples, uint16_t* fill);
uint16_t* readQuarter16(ARCBase& ar, uint16_t* fill);

// Gives the 8-bit tile fresh private storage (fill 0, changed set) made of
// four 32x32 quarters (top-left, top-right, bottom-left, bottom-right); a
// null quarter is filled with the high byte of its fill value.
void fromQuarters8(PixBlk8& tile, const uint8_t* const quarters[4], const uint16_t fills[4]);
// The same quarters widened straight into a 16-bit tile, then compacted: a
// tile of one value becomes uniform, any other keeps fill 0.
void fromQuarters16(PixBlk16& tile, const uint8_t* const quarters[4], const uint16_t fills[4]);

} // namespace QV
