/*
 * Lists the pixels that pass a level test, tile by tile, and can add a bit mask telling which
 * neighbours fail it. With below or directions set, only passing pixels with a failing neighbour
 * are listed; otherwise all passing pixels are. Uniform tiles are settled by their fill value
 * where possible, and the rest go through a window that also holds the pixels just around the
 * tile.
 */
#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/geometry/selection/SelectionTileWindow.h"

namespace QV {

namespace {

// A tile's state: uniform (with its value) or mixed; tiles beyond the
// node read as uniform 0.
bool borderTileUniform(FBitmap& node, const Point& origin, uint16_t& value)
{
    PixBlk16 block(0);
    if (!node.getBlockInBounds(block, origin)) {
        value = 0;
        return true;
    }
    value = block.fill;
    if (!block.isUniform())
        return false;
    // A tile reaching past the node's edge also holds outside samples.
    return node.boundless || (origin.x + 64 <= node.width && origin.y + 64 <= node.height) || value == 0;
}

} // namespace

void collectBorderPixels(FBitmap& node, Array<Point>& points, uint16_t level, bool below, int connectivity,
                         Array<uint8_t>* directions)
{
    // A connectivity other than 8 counts as 4.
    const int neighbours = connectivity == 8 ? 8 : 4;
    const int tilesX = (node.width + 63) / 64, tilesY = (node.height + 63) / 64;
    auto inside = [&](uint16_t s) { return below ? s < level : s >= level; };

    if (!below && !directions) {
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx) {
                const Point o(tx * 64, ty * 64);
                PixBlk16 block(0);
                node.getBlockInBounds(block, o);
                if (block.isUniform() && !inside(block.fill))
                    continue;
                // Clips the last tiles to the node: at width 100 the second tile has 36 columns.
                const int rows = std::min(64, node.height - o.y), cols = std::min(64, node.width - o.x);
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < cols; ++x) {
                        const uint16_t s = block.isUniform() ? block.fill : block.data()[y * 64 + x];
                        if (inside(s))
                            points.add(Point(o.x + x, o.y + y));
                    }
            }
        return;
    }

    SelectionTileWindow window;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const Point o(tx * 64, ty * 64);
            uint16_t v = 0;
            if (borderTileUniform(node, o, v)) {
                if (!inside(v))
                    continue;
                // Inside through and through when the neighbour tiles are too.
                bool enclosed = true;
                // Then no pixel of the tile can have a failing neighbour, so skipping it leaves
                // the result unchanged. Diagonal tiles matter only for 8 neighbours.
                for (int k = neighbours - 1; k >= 0 && enclosed; --k) {
                    uint16_t nv = 0;
                    const Point no(o.x + kSelectionNeighbours[k].dx * 64, o.y + kSelectionNeighbours[k].dy * 64);
                    enclosed = borderTileUniform(node, no, nv) && inside(nv);
                }
                if (enclosed)
                    continue;
            }
            // Samples beyond the node read as 0. They fail the test when below is false, which
            // makes the node's edge a border, but pass it when below is true and level is above 0.
            window.read(node, o, 0, neighbours == 8);
            const int rows = std::min(64, node.height - o.y), cols = std::min(64, node.width - o.x);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    if (!inside(window.at(x, y)))
                        continue;
                    // Bit k stands for entry k of kSelectionNeighbours: with neighbours 0 and 2
                    // failing, bits is 1 + 4 = 5.
                    uint8_t bits = 0;
                    for (int k = 0; k < neighbours; ++k)
                        if (!inside(window.at(x + kSelectionNeighbours[k].dx, y + kSelectionNeighbours[k].dy)))
                            bits |= static_cast<uint8_t>(1u << k);
                    if (bits == 0)
                        continue;
                    // Points and directions are added in step, so equal indices match if both
                    // arrays had the same length on entry.
                    points.add(Point(o.x + x, o.y + y));
                    if (directions)
                        directions->add(bits);
                }
        }
}

} // namespace QV
