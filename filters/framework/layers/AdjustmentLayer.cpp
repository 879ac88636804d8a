#include "filters/framework/layers/AdjustmentLayer.h"

#include "engine/bitmap/Compose.h"
#include "filters/framework/FilterPixBlk.h"
#include "filters/framework/layers/FilterFactory.h"

namespace QV {

namespace {

LayerFilter* readRecord(ARCBase& archive) { return readFilterRecord(archive); }

// Re-entrant: every call has its own scratch blocks (thread-local) and run
// state, so adjustment layers compose on every compose worker.
void applyLayer(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin, const Point& layerOrigin)
{
    if (!layer || layer->type() != FBitmap::TypeFilterPixBlk)
        return;
    if (LayerFilter* f = static_cast<FBitmapFilterPixBlk*>(layer)->filter)
        f->apply(layer, list, coverage, origin, layerOrigin);
}

} // namespace

void installFilterLayers()
{
    setLayerFilterReader(readRecord);
    setFilterLayerApply(applyLayer);
    FBitmapFilterPixBlk::setPinselInit(initLayerPinsel);
}

void initLayerPinsel(FBitmapFilterPixBlk* layer)
{
    if (!layer || !layer->filter)
        return;
    if (auto* f = dynamic_cast<Pinsel::FilterPixBlk*>(layer->filter))
        f->layerEngine();
}

} // namespace QV
