#pragma once
// The print preview tool bar's icons, drawn from simple shapes: next and
// previous sheet, one sheet and the whole split area, the printer. Each is
// an 18 x 18 image with transparency, written as a one-image 32-bit .ico.
#include <cstdint>
#include <string>
#include <vector>

namespace previewicons {

constexpr int kSide = 18;

struct Icon {
    int id;                      // resource id
    std::vector<uint32_t> argb;  // row by row from the top; alpha 0 or 255
};

// Every icon, in resource id order.
std::vector<Icon> all();
// The file name of an icon ("preview_<id>.ico").
std::string fileName(int id);
// The .ico file: the image with its AND mask.
std::vector<uint8_t> icoFile(const Icon& icon);

} // namespace previewicons
