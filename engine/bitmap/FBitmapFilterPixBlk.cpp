/*
 * Manages the filter an adjustment layer owns: installing, writing and deleting it. Reading a
 * filter and preparing its engine go through two function pointers shared by all layers, which
 * must be installed beforehand: reading throws without its pointer, while preparing does nothing.
 */
#include "engine/bitmap/FBitmapFilterPixBlk.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

LayerFilterReader filterReader = nullptr;
void (*pinselInit)(FBitmapFilterPixBlk*) = nullptr;

} // namespace

void setLayerFilterReader(LayerFilterReader reader) { filterReader = reader; }

LayerFilter* readLayerFilter(ARCBase& archive)
{
    if (!filterReader)
        throwError(ErrStream);
    // Null for a record of a class nobody knows: the layer has no filter.
    return filterReader(archive);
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
    // The 1 or 0 tells a reader whether a filter record follows, and it comes after the base
    // class's data.
    if (filter) {
        writeI32(ar, 1);
        filter->write(ar);
    } else {
        writeI32(ar, 0);
    }
    writeEndMarker(ar);
}

// The filter is not carried over, so the new layer starts with none.
FBitmap* FBitmapFilterPixBlk::createEmpty(int w, int h, uint8_t flag)
{
    std::unique_ptr<FBitmapFilterPixBlk> n(new FBitmapFilterPixBlk(w, h, flag));
    n->appendChannelSlot();
    // The layer's own mask comes along empty, of its class and size, with
    // its own mask and attributes.
    if (FBitmap* src = channel(0)) {
        std::unique_ptr<FBitmap> c(src->createEmpty(src->width, src->height, src->creationFlag));
        if (c) {
            if (src->mask)
                c->setMask(src->mask->createEmpty(src->mask->width, src->mask->height, src->mask->creationFlag), true);
            c->setAttributes(src->attributes);
            n->setChannelSlot(0, c.release());
        }
    }
    return n.release();
}

void FBitmapFilterPixBlk::setPinselInit(void (*fn)(FBitmapFilterPixBlk*)) { pinselInit = fn; }

void FBitmapFilterPixBlk::initPinsel()
{
    if (filter && pinselInit)
        pinselInit(this);
}

void FBitmapFilterPixBlk::setFilter(LayerFilter* f, bool deleteOld)
{
    // Installing the current filter again must stop here, or deleteOld would free the very object
    // being kept. Without deleteOld the previous filter is left to the caller.
    if (f == filter)
        return;
    if (deleteOld)
        delete filter;
    filter = f;
    invalidateAll(true);
}

} // namespace QV
