// The factory of plain bitmaps by depth.
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapNBit.h"

namespace QV {

// Depth 0 follows likeNode: 1 or 16 for those two types, otherwise 8, also without a node. A depth
// other than 1, 8 or 16 gives null. The caller owns the result.
FBitmap* FBitmap::createNBit(int width, int height, uint8_t creationFlag, int depth, const FBitmap* likeNode)
{
    if (depth == 0)
        depth = !likeNode ? 8 : likeNode->type() == Type1Bit ? 1 : likeNode->type() == Type16Bit ? 16 : 8;
    switch (depth) {
    case 1: return new FBitmap1Bit(width, height, creationFlag);
    case 8: return new FBitmap8Bit(width, height, creationFlag);
    case 16: return new FBitmap16Bit(width, height, creationFlag);
    default: return nullptr;
    }
}

} // namespace QV
