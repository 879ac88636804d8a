#include "engine/bitmap/FBitmapGrad.h"

#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

FBitmapGrad::FBitmapGrad(int w, int h, uint8_t flag) : FBitmap(w, h, flag) {}

FBitmapGrad::~FBitmapGrad()
{
    destroyChildren();
    deleteOwned(ramp);
}

void FBitmapGrad::setChannelSlot(int index, FBitmap* node)
{
    if (index != 0 || node == ramp)
        return;
    if (ramp) {
        detachTree(ramp);
        ramp->isChannel = 0;
    }
    ramp = node;
    hasRamp = node ? 1 : 0;
    composeDirty = 1;
    if (node) {
        attachTree(node);
        node->isChannel = 1;
    }
    invalidateAll(true);
}

void FBitmapGrad::writeData(ARCBase& ar, Progress*)
{
    writeI32(ar, shape);
    writeI32(ar, rampMode);
    writeEndMarker(ar);
}

void FBitmapGrad::prepareCompose() { FBitmapTexture::takeChannelsOf(*this, ramp); }

FBitmap* FBitmapGrad::createEmpty(int w, int h, uint8_t flag) { return new FBitmapGrad(w, h, flag); }

void FBitmapGrad::getBlocks(PixBlkList& list, const Point&)
{
    // The ramp's generation lives with the geometry code.
    if (composeDirty) {
        prepareCompose();
        composeDirty = 0;
    }
    list.fillEmpty(channels.count());
}

} // namespace QV
