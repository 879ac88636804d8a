#include "engine/host/CacheView.h"

#include <cmath>

namespace QV {

int FBitmap::CacheView::findTileIndex(int reduction, double zoom, bool create)
{
    for (int i = 0; i < tileIndexes_.count(); ++i)
        if (tileIndexes_[i]->reduction() == reduction && tileIndexes_[i]->zoom() == zoom)
            return i;
    if (!create)
        return -1;
    const int64_t tileColumns = (static_cast<int64_t>(node()->width) + 63) / 64;
    const int64_t tileRows = (static_cast<int64_t>(node()->height) + 63) / 64;
    int64_t columns, rows;
    if (zoom != 1.0) {
        columns = static_cast<int64_t>(std::trunc(zoom * static_cast<double>(tileColumns) + 1));
        rows = static_cast<int64_t>(std::trunc(zoom * static_cast<double>(tileRows) + 1));
    } else {
        const int64_t r = reduction > 0 ? reduction : 1;
        columns = (tileColumns + r - 1) / r;
        rows = (tileRows + r - 1) / r;
    }
    auto clampSide = [](int64_t v) { return static_cast<int>(v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : v); };
    auto* index = new DisplayTileIndex(clampSide(columns), clampSide(rows), reduction, zoom);
    try {
        return tileIndexes_.add(index);
    } catch (...) {
        delete index;
        throw;
    }
}

} // namespace QV
