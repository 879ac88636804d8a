// The factory of plain bitmaps by depth.
#include "engine/bitmap/FBitmap.h"

namespace QV {

FBitmap* FBitmap::createNBit(int, int, uint8_t, int, const FBitmap*)
{
    // The bitmaps by depth are not built yet.
    return nullptr;
}

} // namespace QV
