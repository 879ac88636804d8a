// Colour range: the selection limited to, or without, a range of the
// target's colours or brightness.
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

namespace {

// The tile's corner at or before v. Truncating toward zero would narrow a
// rectangle that starts left of or above a moved layer, leaving the
// selection there outside the range.
int rangeTileFloor(int v) { return v & ~63; }

} // namespace

FBitmap* Pinsel::AidSelectionColorBase::makeSelection(Pinsel* engine, FBitmap* channel)
{
    FBitmap* target = engine->target;
    if (!target || !target->hasPixels())
        return nullptr;
    Rect content;
    channel->getContentRect(content, 0);
    if (!content.isSet())
        return nullptr;
    Point at;
    target->absoluteOffset(at, false);
    const int dx = channel->offset.x - at.x, dy = channel->offset.y - at.y;
    Rect rect;
    rect.set(rangeTileFloor(content.left + dx), rangeTileFloor(content.top + dy), rangeTileFloor(content.right + dx) + 63,
             rangeTileFloor(content.bottom + dy) + 63, false);
    const int depth = engine->progressDepth;
    try {
        std::unique_ptr<FBitmap> result(copyFloatNode(channel));
        std::unique_ptr<FBitmap> mask(colorMask(engine, target, rect));
        if (!mask)
            return nullptr;
        mask->setOffset(Point(rect.left + at.x, rect.top + at.y));
        constexpr int kMultiply = 2, kInverseMultiply = 3;
        const Array<FBitmap*> none;
        result->mergeFrom(merge == 0 ? kMultiply : kInverseMultiply, mask.get(), none, false, false, false, nullptr);
        return result.release();
    } catch (const Err&) {
        // Cancelled or out of memory: the selection stays.
        while (engine->progressDepth > depth)
            engine->close();
        return nullptr;
    }
}

FBitmap* Pinsel::AidSelectionColor::colorMask(Pinsel*, FBitmap* target, const Rect& rect)
{
    return rangeSelect(*target, &colour, tolerance, 0, &rect, 0, flags[0], flags[1], flags[2]);
}

FBitmap* Pinsel::AidSelectionColorBright::colorMask(Pinsel*, FBitmap* target, const Rect& rect)
{
    return rangeSelect(*target, nullptr, tolerance, 0, &rect, band, 1, 1, 1);
}

} // namespace QV
