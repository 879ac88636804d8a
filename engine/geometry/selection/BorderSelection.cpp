#include <memory>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/selection/SelectionMasks.h"

namespace QV {

FBitmap* borderSelection(FBitmap& node, int outer, int inner, FBitmap::Progress* progress)
{
    if (progress)
        progress->open(2, nullptr);
    std::unique_ptr<FBitmap> grown(growShrink(node, outer < 1 ? 0 : outer, false, nullptr));
    if (progress)
        progress->advance(1);
    std::unique_ptr<FBitmap> shrunk(growShrink(node, inner < 1 ? 0 : inner, true, nullptr));
    if (progress)
        progress->advance(1);
    if (!grown || !shrunk)
        return nullptr;
    // White composited by inverse multiply clears the grown mask wherever
    // the shrunk one selects: what stays is the band.
    FBitmapSimpleColor white(0xFFFF);
    Array<FBitmap*> masks;
    masks.add(shrunk.get());
    constexpr int kInverseMultiply = 3;
    grown->mergeFrom(kInverseMultiply, &white, masks, false, false, false, nullptr);
    if (progress)
        progress->close();
    return grown.release();
}

} // namespace QV
