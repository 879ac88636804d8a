#pragma once
// A colour entry: the description of one channel of a bitmap node.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "engine/tiles/String.h"

namespace QV {

class ColorSpec {
public:
    enum Kind : int { KindGrey = 1, KindRGB = 2 };

    explicit ColorSpec(uint16_t grey);
    explicit ColorSpec(const Color16& colour);
    ColorSpec(const ColorSpec&) = default;             // names duplicated
    ColorSpec& operator=(const ColorSpec&) = default;  // likewise
    ~ColorSpec() = default;

    Color16 colour;
    int32_t kind = KindGrey;
    uint16_t grey = 0;           // grey level (index value) of a grey entry
    uint16_t extra[4] = {0, 0, 0, 0};
    uint16_t marker = 0xFFFF;
    String name;
    String name2;
};

} // namespace QV
