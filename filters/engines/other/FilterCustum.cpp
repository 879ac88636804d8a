/*
 * Loads the user's weights, scale and offset into the base class's matrix settings, clearing the
 * offsets an earlier call may have left.
 */
#include "filters/engines/other/FilterCustum.h"

namespace QV {

void FilterCustumWithData::configure(int32_t scale, int32_t offset, const int32_t* weights)
{
    int16_t k[Cells];
    // Only the low 16 bits count, so 40000 becomes -25536.
    for (int i = 0; i < Cells; ++i)
        k[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(weights[i]) & 0xFFFF));
    setMatrix(2, 2, 2, 2, 1, k, 2, scale);
    offsetPerChannel = 0;
    channelOffsets.clear();
    maskOffset = 0;
    if (offset != 0) {
        // Scaled to 16 bits by x 257 for negative offsets too.
        offsetPerChannel = 1;
        channelOffsets.assign(3, static_cast<int32_t>(static_cast<int64_t>(offset) * 257));
    }
}

} // namespace QV
