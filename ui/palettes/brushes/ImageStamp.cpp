/*
 * Turns a layer's selection into a square stamp entry: the copied pixels are inverted, centred on
 * a filled square, merged and transferred tile by tile into a one-channel bitmap.
 * imageStampFromSelection makes the copy and wraps the finished stamp in a list entry; a null from
 * either step ends the work without an entry.
 */
#include "ui/palettes/brushes/ImageStamp.h"

#include <algorithm>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"

namespace brushes {

std::unique_ptr<QV::FBitmap16Bit> stampFromCopy(std::unique_ptr<QV::FBitmap> copy)
{
    if (!copy)
        return nullptr;
    const int w = copy->width, h = copy->height;
    const int n = std::max(w, h);
    if (n < 1 || n > CBrushStat::kMaxStampSide)
        return nullptr;
    copy->invert(false);
    std::unique_ptr<QV::FBitmapRGB> square(QV::FBitmapRGB::create(n, n, false, false, 16));
    square->fill(QV::ChannelValues(QV::Color16{0, 0, 0, 0xFFFF}), false);
    // Centres the shorter side: a 100 by 40 copy moves down by 30. An odd remainder rounds down,
    // leaving the extra pixel at the right or bottom.
    copy->setOffset(QV::Point((n - w) / 2, (n - h) / 2));
    QV::Array<QV::FBitmap*> none;
    square->mergeFrom(1, copy.get(), none, false, false, false, nullptr);
    copy.reset();
    auto plane = std::make_unique<QV::FBitmap16Bit>(n, n, 1);
    // Steps by tile origins; a side of 100 gives origins 0 and 64 on each axis.
    for (int y = 0; y < n; y += 64)
        for (int x = 0; x < n; x += 64) {
            const QV::Point origin(x, y);
            if (!square->blockInBounds(origin))
                continue;
            QV::PixBlk16 block;
            square->getBlock(block, origin);
            plane->putBlock(block, origin, false);
        }
    return plane;
}

std::unique_ptr<CBrushStatBitmap> imageStampFromSelection(QV::FBitmap* target)
{
    if (!target)
        return nullptr;
    std::unique_ptr<QV::FBitmap16Bit> stamp = stampFromCopy(std::unique_ptr<QV::FBitmap>(target->copySelection(0)));
    if (!stamp)
        return nullptr;
    // The entry's diameter is the stamp's side, read before the stamp is moved away.
    auto entry = std::make_unique<CBrushStatBitmap>(CBrushStat::KindBitmap, static_cast<float>(stamp->width), 100.0f,
                                                    100.0f, 0.0f, 0);
    entry->stamp = std::move(stamp);
    return entry;
}

} // namespace brushes
