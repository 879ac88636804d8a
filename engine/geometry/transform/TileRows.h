#pragma once
// Runs of up to 64 whole rows of a plane read and written tile by tile:
// each tile is fetched or stored once per run instead of once per row.
#include <cstdint>

namespace QV {

class FBitmap;

// Rows y0..y0+n-1 (n <= 64) of the plane into out, `width` samples a row;
// `outside` where the plane is not.
void readTileRows(FBitmap* plane, int y0, int n, int width, uint16_t outside, uint16_t* out);

// Stores rows y0..y0+n-1 (n <= 64), `width` samples a row, into the plane,
// each tile read and stored once (the plane records its own undo). Columns
// from the plane's width on and rows from its height on are not written;
// with `written`, only the flagged pixels are, and tiles without any are
// left alone. `owner`, when not the plane, is told of each stored tile.
void writeTileRows(FBitmap* plane, int y0, int n, int width, const uint16_t* rows, const uint8_t* written = nullptr,
                   FBitmap* owner = nullptr);

} // namespace QV
