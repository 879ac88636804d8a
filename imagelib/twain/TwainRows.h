#pragma once
// The row conversions that carry most scanned pixels: 24-bit RGB to 32-bit
// pixels and 48-bit RGB to 64-bit pixels with the low-bit fill. The plain
// forms are the reference; the fast forms give the same pixels.
#include <cstdint>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

namespace twainrows {

// Blue first unless redFirst; alpha opaque.
TARVLIB_API void rgb24Plain(const uint8_t* row, int count, RGB32_t* out, bool redFirst);
TARVLIB_API void rgb24(const uint8_t* row, int count, RGB32_t* out, bool redFirst);

// Little-endian samples, each filled: sample | (sample >> shift & mask)
// when shift is set.
TARVLIB_API void rgb48Plain(const uint8_t* row, int count, RGB64_t* out, bool redFirst, int shift,
                            uint16_t mask);
TARVLIB_API void rgb48(const uint8_t* row, int count, RGB64_t* out, bool redFirst, int shift, uint16_t mask);

}  // namespace twainrows
