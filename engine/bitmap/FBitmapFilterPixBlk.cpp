#include "engine/bitmap/FBitmapFilterPixBlk.h"

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

LayerFilterReader filterReader = nullptr;

} // namespace

void setLayerFilterReader(LayerFilterReader reader) { filterReader = reader; }

LayerFilter* readLayerFilter(ARCBase& archive)
{
    if (!filterReader)
        throwError(ErrStream);
    LayerFilter* f = filterReader(archive);
    if (!f)
        throwError(ErrStream);
    return f;
}

FBitmapFilterPixBlk::FBitmapFilterPixBlk(int w, int h, uint8_t flag) : FBitmapMLT(w, h, flag) {}

FBitmapFilterPixBlk::~FBitmapFilterPixBlk()
{
    delete filter;
    filter = nullptr;
}

void FBitmapFilterPixBlk::writeData(ARCBase& ar, Progress* progress)
{
    FBitmapMLT::writeData(ar, progress);
    if (filter) {
        writeI32(ar, 1);
        filter->write(ar);
    } else {
        writeI32(ar, 0);
    }
    writeEndMarker(ar);
}

FBitmap* FBitmapFilterPixBlk::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapFilterPixBlk* n = new FBitmapFilterPixBlk(w, h, flag);
    n->appendChannelSlot();
    return n;
}

void FBitmapFilterPixBlk::setFilter(LayerFilter* f, bool deleteOld)
{
    if (f == filter)
        return;
    if (deleteOld)
        delete filter;
    filter = f;
    invalidateAll(true);
}

} // namespace QV
