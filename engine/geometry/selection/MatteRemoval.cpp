/*
 * Takes a matte colour back out of a masked layer, one 64-pixel tile at a time. For each tile the
 * mask and the optional selection are read first, and a tile they rule out is passed over.
 * Otherwise the channel blocks and alpha go through replaceColourTileOpaque, and both are written
 * back, colours to the layer and alpha to its mask.
 */
#include <vector>

#include "engine/bitmap/ColourRange.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

void removeMatte(FBitmap& layer, const ChannelValues& matte, FBitmap* selection, int reserved,
                 FBitmap::Progress* progress)
{
    (void)reserved;
    if (!layer.mask)
        return;
    constexpr float kMatteThreshold = 0.0005f;
    // Rounds up so that a partial last tile counts: a width of 65 gives 2 tiles.
    const int tilesX = (layer.width + 63) / 64, tilesY = (layer.height + 63) / 64;
    std::vector<PixBlk16> matteBlocks;
    for (int c = 0; c < matte.count(); ++c)
        matteBlocks.emplace_back(*matte.at(c));
    // Pointers are taken only once matteBlocks is complete, since a growing vector moves its
    // blocks.
    std::vector<const PixBlk16*> mattes;
    for (const PixBlk16& b : matteBlocks)
        mattes.push_back(&b);
    std::vector<PixBlk16*> colours;
    if (progress)
        progress->open(tilesX * tilesY, nullptr);
    PixBlkList channels;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const Point origin(tx * 64, ty * 64);
            PixBlk16 alpha(0);
            layer.mask->getBlockInBounds(alpha, origin);
            PixBlk16 selected(0xFFFF);
            if (selection) {
                selected = PixBlk16(0);
                selection->getBlockInBounds(selected, origin);
            }
            const bool skip = (alpha.isUniform() && alpha.fill == 0) ||
                              (selection && selected.isUniform() && selected.fill == 0);
            if (!skip) {
                layer.getBlocks(channels, origin);
                // Both pointer arrays are indexed up to n, so the shorter one sets it.
                const int n = std::min(channels.length(), matte.count());
                colours.clear();
                for (int c = 0; c < n; ++c)
                    colours.push_back(&channels.at(c));
                replaceColourTileOpaque(8192, n, colours.data(), alpha, mattes.data(), nullptr,
                                        selection ? &selected : nullptr, 0xFFFF, kMatteThreshold);
                if (layer.isPlane())
                    layer.putBlock(channels.at(0), origin, false);
                else
                    layer.putBlockFromList(channels, origin, false);
                layer.mask->putBlock(alpha, origin, false);
            }
            // Skipped tiles count too, so the steps add up to the total given to open.
            if (progress)
                progress->advance(1);
        }
    if (progress)
        progress->close();
}

} // namespace QV
