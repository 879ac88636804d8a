#pragma once
// The colour adjustment tests' layer: mid grey with a square of colour
// ramps, read back with eight pixels of the grey around the square.
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

namespace colour_square {

constexpr int kLeft = 40, kTop = 30, kSize = 64;

inline void paint(QV::FBitmap* layer)
{
    layer->fill(QV::ChannelValues(QV::Color16{0x8080, 0x8080, 0x8080, 0xFFFF}), false);
    const auto v = [](int n) { return static_cast<uint16_t>((n & 0xFF) * 257); };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer->setValuesAt(QV::Point(kLeft + x, kTop + y),
                               QV::ChannelValues(QV::Color16{v(x * 4), v(y * 4), v(x + y * 2), 0xFFFF}), false);
}

inline std::vector<uint16_t> read(QV::FBitmap* layer)
{
    std::vector<uint16_t> out;
    for (int c = 0; c < 3; ++c)
        for (int y = kTop - 8; y < kTop + kSize + 8; ++y)
            for (int x = kLeft - 8; x < kLeft + kSize + 8; ++x)
                out.push_back(layer->channel(c)->valueAt(QV::Point(x, y)));
    return out;
}

} // namespace colour_square
