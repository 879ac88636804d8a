#pragma once
// The adjustment layer: a multi-channel node that owns a filter applied to
// what lies below it. The filters themselves belong to the filter code.
#include "engine/bitmap/FBitmapMLT.h"

namespace QV {

class PixBlk16;
class PixBlkList;

class LayerFilter {
public:
    virtual ~LayerFilter() = default;
    // The filter's archive record; it names its class with an explicit string.
    virtual void write(ARCBase& archive) = 0;
    // Filters a tile's composite in place.
    virtual void apply(FBitmap* layer, PixBlkList& list, PixBlk16& coverage, const Point& origin,
                       const Point& layerOrigin) = 0;
};

// Reads a filter record; installed by the filter code. Without it a layer
// with a filter cannot be read (its record has no length to skip by); a
// record of an unknown class reads as no filter.
using LayerFilterReader = LayerFilter* (*)(ARCBase& archive);
void setLayerFilterReader(LayerFilterReader reader);
LayerFilter* readLayerFilter(ARCBase& archive);

class FBitmapFilterPixBlk : public FBitmapMLT {
public:
    FBitmapFilterPixBlk(int width, int height, uint8_t creationFlag);
    ~FBitmapFilterPixBlk() override;

    int type() const override { return TypeFilterPixBlk; }
    bool isFilterLayer() const override { return true; }
    int sourceKind() const override { return 1; }
    void writeData(ARCBase& archive, Progress* progress) override;
    FBitmap* createEmpty(int width, int height, uint8_t creationFlag) override;

    // Installs a filter; the previous one is deleted when asked.
    void setFilter(LayerFilter* f, bool deleteOld);
    // Makes sure the filter has the engine it runs on (the filter code
    // installs how); nothing without a filter.
    void initPinsel();
    static void setPinselInit(void (*fn)(FBitmapFilterPixBlk*));

    LayerFilter* filter = nullptr;
};

} // namespace QV
