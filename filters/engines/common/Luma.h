#pragma once
// Luma of a 16-bit colour pixel.
#include <cstdint>

namespace QV {

inline uint32_t luma16(uint32_t red, uint32_t green, uint32_t blue) { return (76 * red + 151 * green + 29 * blue) >> 8; }

} // namespace QV
