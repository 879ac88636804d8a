#pragma once
// The gradient page's direction icons, drawn by program: a band from end A
// (dark) to end B (light) in the button's direction, 36 x 16, in a dark
// frame with transparent corners.
#include <cstdint>
#include <string>
#include <vector>

namespace tvcolor::GradientIcons {

constexpr int kWidth = 36;
constexpr int kHeight = 16;

struct Icon {
    int resourceId;
    std::string file;            // the name in the resources folder
    std::vector<uint8_t> bgra;   // top-down rows, four bytes a pixel
};

// Resources 454 to 457: B->A->B, A->B->A, B->A, A->B.
std::vector<Icon> all();

// The band's grey at column x (0 inside the frame's left edge).
int bandGrey(int resourceId, int x);

// A one-image 32-bit icon file with its AND mask.
std::vector<uint8_t> icoFile(const Icon& icon);

} // namespace tvcolor::GradientIcons
