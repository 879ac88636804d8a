#pragma once
// The stereogram's tiled texture: an image read once on the user-interface
// thread and shared read-only with every render that uses it.
#include <cstdint>
#include <vector>

namespace QV {

struct StereoPattern {
    struct Pixel {
        uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
    };
    int width = 0, height = 0;
    std::vector<Pixel> pixels;   // width × height, rows from the top

    bool empty() const { return width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height); }
    const Pixel& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

} // namespace QV
