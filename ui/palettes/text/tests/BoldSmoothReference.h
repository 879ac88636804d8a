#pragma once
// The bold smoothing written plainly from its rule, pixel by pixel: the
// tests and the benchmark hold the program's form against it.
#include <algorithm>
#include <cstdint>
#include <vector>

inline void boldSmoothReference(uint8_t* image, int w, int h, int stride)
{
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<uint8_t> copy(image, image + size_t(stride) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
                        sum += copy[size_t(sy) * stride + sx];
                    }
                const int old = copy[size_t(y) * stride + x];
                int v = (sum / 7 > old && old != 64) ? sum / 7 : old;
                image[size_t(y) * stride + x] = uint8_t(std::min(v, 64));
            }
    }
}
