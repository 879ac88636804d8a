#include "engine/bitmap/CacheFBitmap.h"

#include <algorithm>
#include <cstring>

#include "engine/tiles/Memory.h"

namespace QV {

FBitmap::CacheFBitmap::CacheFBitmap(FBitmap* node)
    : Cache((node->width + 63) / 64, (node->height + 63) / 64), node_(node)
{
}

void FBitmap::CacheFBitmap::fitToBitmap()
{
    const int columns = (node_->width + 63) / 64;
    const int rows = (node_->height + 63) / 64;
    if (columns == columns_ && rows == rows_)
        return;
    uint8_t* old = bits_;
    const int oldStride = stride_, oldRows = rows_;
    bits_ = nullptr;
    try {
        allocate(columns, rows);
    } catch (...) {
        bits_ = old;
        throw;
    }
    // The last shared row and byte stay set: a set bit only costs a redraw.
    const int copyRows = std::min(oldRows, rows_) - 1;
    const int copyBytes = std::min(oldStride, stride_) - 1;
    for (int y = 0; y < copyRows && copyBytes > 0; ++y)
        std::memcpy(bits_ + y * stride_, old + y * oldStride, static_cast<size_t>(copyBytes));
    memFree(old);
}

} // namespace QV
