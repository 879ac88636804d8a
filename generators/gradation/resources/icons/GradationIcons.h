#pragma once
// The gradation editor's colour buttons, drawn by program: four coloured
// corners with arrows between the corners a button exchanges, two curved
// arrows for the turns, and evenly spaced marks for the spreading. 32 x 32
// pixels with a transparency mask, written as icon files.
#include <cstdint>
#include <string>
#include <vector>

namespace QV::GradationIcons {

struct Icon {
    int resourceId;
    std::string file;          // the name beside this source
    std::vector<uint8_t> rgb;  // 32 top-down rows, three bytes a pixel
    std::vector<uint8_t> opaque;  // 32 x 32, 1 where the icon is drawn
};

constexpr int kSide = 32;

// The ten icons, resources 286 to 294 and 297, in button order.
std::vector<Icon> all();

// An icon file of one 24-bit image with its mask.
std::vector<uint8_t> icoFile(const Icon& icon);

} // namespace QV::GradationIcons
