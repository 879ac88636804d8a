#pragma once
// A tile of a node with a one-pixel ring of its neighbours, for the
// operations that look one pixel across tile edges. Samples outside the
// node read as the given outside value.
#include <cstdint>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Point.h"

namespace QV {

class SelectionTileWindow {
public:
    static constexpr int kSide = 66;

    // Reads the tile at origin and the ring around it (the corner pixels
    // only with diagonals). Answers whether every block read was uniform
    // with one value and no sample fell outside the node; that value is
    // then in uniformValue.
    bool read(FBitmap& node, const Point& origin, uint16_t outside, bool diagonals)
    {
        bool uniform = true;
        bool first = true;
        uniformValue = 0;
        for (int by = -1; by <= 1; ++by) {
            for (int bx = -1; bx <= 1; ++bx) {
                if (!diagonals && bx != 0 && by != 0)
                    continue;
                const Point o(origin.x + bx * 64, origin.y + by * 64);
                PixBlk16 block(outside);
                const bool in = node.getBlockInBounds(block, o);
                if (!in || !block.isUniform() || (!first && block.fill != uniformValue))
                    uniform = false;
                first = false;
                uniformValue = block.fill;
                const uint16_t* src = block.isUniform() ? nullptr : block.data();
                // The part of this block that the window holds.
                const int x0 = bx < 0 ? 63 : 0, x1 = bx > 0 ? 0 : 63;
                const int y0 = by < 0 ? 63 : 0, y1 = by > 0 ? 0 : 63;
                for (int y = y0; y <= y1; ++y) {
                    uint16_t* row = &samples[(y + 1 + by * 64) * kSide];
                    for (int x = x0; x <= x1; ++x)
                        row[x + 1 + bx * 64] = src ? src[y * 64 + x] : block.fill;
                }
            }
        }
        // Samples beyond the node's edges read as outside.
        if (!node.boundless) {
            for (int y = 0; y < kSide; ++y) {
                const int ny = origin.y + y - 1;
                const bool rowOut = ny < 0 || ny >= node.height;
                for (int x = 0; x < kSide; ++x) {
                    const int nx = origin.x + x - 1;
                    if (!rowOut && nx >= 0 && nx < node.width)
                        continue;
                    samples[y * kSide + x] = outside;
                    if (outside != uniformValue)
                        uniform = false;
                }
            }
        }
        return uniform;
    }

    uint16_t at(int x, int y) const { return samples[(y + 1) * kSide + x + 1]; }   // x, y from -1 to 64

    uint16_t samples[kSide * kSide];
    uint16_t uniformValue = 0;
};

} // namespace QV
