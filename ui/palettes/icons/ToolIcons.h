#pragma once
// The tool box's icons, drawn from simple shapes: each is an image with
// transparency, written as a one-image 32-bit .ico file.
#include <cstdint>
#include <string>
#include <vector>

namespace toolicons {

struct Icon {
    int id;                      // resource id
    int side;                    // width and height
    std::vector<uint32_t> argb;  // row by row from the top; alpha 0 or 255
};

// Every icon of the tool box, in resource id order.
std::vector<Icon> all();
// The file name of an icon ("tool_<id>.ico").
std::string fileName(int id);
// The .ico file of an icon: a 32-bit image with its AND mask.
std::vector<uint8_t> icoFile(const Icon& icon);

} // namespace toolicons
