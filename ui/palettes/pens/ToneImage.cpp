/*
 * Converts an image to a one-channel 16-bit layer by passing it through a block buffer, 64 pixels
 * at a time.
 */
#include "ui/palettes/pens/ToneImage.h"

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Point.h"

namespace pens {

std::unique_ptr<QV::FBitmap16Bit> toneLayerOf(QV::FBitmap* image)
{
    if (!image || image->width < 1 || image->height < 1)
        return nullptr;
    auto layer = std::make_unique<QV::FBitmap16Bit>(image->width, image->height, 1);
    QV::PixBlk16 block;
    // Origins step by 64 and the last tile may overhang: a 100-pixel width is read at 0 and 64.
    for (int y = 0; y < image->height; y += 64)
        for (int x = 0; x < image->width; x += 64) {
            const QV::Point origin(x, y);
            image->getBlock(block, origin);
            layer->putBlock(block, origin, false);
        }
    return layer;
}

} // namespace pens
