#pragma once
// The document root's registry of active nodes and work bitmaps, which
// every node of a registered tree keeps up to date. The root's own
// operations build on this.
#include "engine/bitmap/FBitmap.h"

namespace QV {

class FBitmapRoot : public FBitmap {
public:
    FBitmapRoot(int width, int height, uint8_t creationFlag) : FBitmap(width, height, creationFlag)
    {
        boundless = 1;
        root = this;
    }

    int type() const override { return TypeRoot; }
    bool isGroup() const override { return true; }
    uint16_t defaultValue() const override { return 0; }

    Array<FBitmap*> activeNodes;
    Array<FBitmap*> workBitmaps;
};

} // namespace QV
