#pragma once
// A control's rectangle in client pixels, as the portable cores see it:
// left and top inside, right and bottom outside.
#include <cstdint>

struct CtlRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const CtlRect&) const = default;
};
