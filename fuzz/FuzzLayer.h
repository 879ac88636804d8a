#pragma once
// The small layer filter harnesses render on: 16-bit RGB of one colour,
// its mask opaque but for a ramp down every third column.
#include <cstdint>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"

namespace fuzzing {

// Renders the filter once on a w x h layer whose ramp columns hold
// x * step.
inline void runOnLayer(QV::Pinsel::Filter* filter, int w, int h, int step)
{
    using namespace QV;
    std::unique_ptr<FBitmap> layer(FBitmapRGB::create(w, h, true, false, 16));
    layer->fill(ChannelValues(Color16{0x1000, 0x8000, 0xF000, 0xFFFF}), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 3)
            layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>(x * step), false);
    Pinsel engine(layer.get(), nullptr);
    Pinsel::ComposeFilter compose(filter);
    engine.applyCompose(nullptr, &compose, nullptr);
}

} // namespace fuzzing
