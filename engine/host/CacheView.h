#pragma once
// The zoomed renderer of a document view: the renderer the view window
// makes. This part finds its display tile index for a zoom.
#include "engine/host/CacheViewBase.h"

namespace QV {

class FBitmap::CacheView : public FBitmap::CacheViewBase {
public:
    using TileIndex = DisplayTileIndex;

    explicit CacheView(FBitmap* node) : CacheViewBase(node) {}

    // The position of the index for (reduction, exactly zoom) in the list;
    // a new empty one appended when asked, else -1.
    int findTileIndex(int reduction, double zoom, bool create);
};

} // namespace QV
