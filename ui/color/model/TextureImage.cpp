/*
 * Makes a 16-bit RGB copy of an image tile by tile, copying blocks where it can and compositing
 * where the mask requires it. Images that are not RGB or have fewer than three channels are
 * composited whole.
 */
#include "ui/color/model/TextureImage.h"

#include <memory>

#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Rect.h"

namespace tvcolor {

QV::FBitmap* textureCopy16(QV::FBitmap* loaded)
{
    if (!loaded || loaded->width < 1 || loaded->height < 1)
        return nullptr;
    try {
        // Owned here until release, so the copy is freed when a later step throws Err.
        std::unique_ptr<QV::FBitmap> copy(QV::FBitmapRGB::create(loaded->width, loaded->height, false, false, 16));
        if (!copy)
            return nullptr;
        const QV::Array<QV::FBitmap*> noMasks;
        if (loaded->type() != QV::FBitmap::TypeRGB || loaded->channelCount() < 3) {
            copy->mergeFrom(QV::BlendNormal, loaded, noMasks, true, false, false, nullptr);
            return copy.release();
        }
        // Over an empty node an opaque tile composites to itself: its
        // blocks are taken over; only tiles the mask thins go through the
        // compositor.
        for (int ty = 0; ty * 64 < loaded->height; ++ty)
            for (int tx = 0; tx * 64 < loaded->width; ++tx) {
                const QV::Point origin(tx * 64, ty * 64);
                bool opaque = true;
                if (loaded->mask) {
                    QV::PixBlk16 m;
                    loaded->mask->getBlock(m, origin);
                    // One mask value below 0xFFFF is enough to send the tile to the compositor; an
                    // image without a mask counts as opaque.
                    opaque = m.isUniform() && m.fill == 0xFFFF;
                }
                if (!opaque) {
                    QV::Rect tile;
                    // Set in tile indices, while origin is in pixels: tile 2 starts at pixel 128.
                    tile.set(tx, ty, tx, ty, false);
                    copy->mergeFrom(QV::BlendNormal, loaded, noMasks, true, false, false, &tile);
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    QV::PixBlk16 block;
                    loaded->channel(c)->getBlock(block, origin);
                    copy->channel(c)->storeBlock(block, origin, false);
                }
            }
        return copy.release();
    } catch (const QV::Err&) {
        return nullptr;
    }
}

} // namespace tvcolor
