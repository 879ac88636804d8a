// An adjustment layer's filter record from raw bytes, through the factory:
// a filter that reads is applied to a small tree, written and read back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/layers/FilterFactory.h"
#include "fuzz/FuzzFilterRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace QV;
    if (size > (1u << 21))
        return 0;
    std::unique_ptr<Pinsel::FilterPixBlk> filter = fuzzing::filterRecordOf(data, size);
    if (!filter)
        return 0;
    BuffArc first;
    filter->write(first);
    // A small tree through the block loop.
    std::unique_ptr<FBitmap> layer(FBitmapRGB::create(70, 40, true, false, 16));
    layer->fill(ChannelValues(Color16{0x1000, 0x8000, 0xF000, 0xFFFF}), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    {
        Pinsel engine(layer.get(), nullptr);
        Pinsel::ComposeFilter compose(filter.get());
        engine.applyCompose(nullptr, &compose, nullptr);
        compose.releaseFilter();
    }
    fuzzing::trapUnlessRecordRoundTrips(first);
    return 0;
}
