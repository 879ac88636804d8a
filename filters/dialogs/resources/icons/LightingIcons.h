#pragma once
// The lighting dialog's light icons, drawn by program: a spotlight as a
// cone, a parallel light as a beam, each in eight directions, and a point
// light as a bulb, at 22 and 26 pixels, each with its mask. Images are
// white inside a black outline on black; masks white where the icon is.
#include <cstdint>
#include <string>
#include <vector>

namespace QV::LightingIcons {

struct Icon {
    int resourceId;
    std::string file;   // the name beside this source
    int width, height;
    std::vector<uint8_t> rgb;   // top-down rows, three bytes a pixel
};

// Strip image k points this many degrees clockwise from straight up, so
// that the panel's choice by azimuth finds it.
int stripDegrees(int image);

// The twelve bitmaps, resources 321 to 332 in order.
std::vector<Icon> all();

// A 24-bit bottom-up BMP file of the icon.
std::vector<uint8_t> bmpFile(const Icon& icon);

} // namespace QV::LightingIcons
