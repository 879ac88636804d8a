/*
 * Holds a 16-bit colour as a plain value that can be built, copied, read and compared; a default
 * one is all zeros, so its alpha is 0 and not the 0xFFFF of a grey.
 */
#pragma once
#include <cstdint>

namespace QV {

// A colour of four 16-bit components.
struct Color16 {
    uint16_t r = 0;
    uint16_t g = 0;
    uint16_t b = 0;
    uint16_t a = 0;

    constexpr Color16() = default;
    constexpr Color16(uint16_t red_, uint16_t green_, uint16_t blue_, uint16_t alpha_)
        : r(red_), g(green_), b(blue_), a(alpha_)
    {
    }
    // Grey, opaque.
    constexpr explicit Color16(uint16_t grey) : r(grey), g(grey), b(grey), a(0xFFFF) {}

    constexpr uint16_t red() const { return r; }
    constexpr uint16_t green() const { return g; }
    constexpr uint16_t blue() const { return b; }
    constexpr uint16_t alpha() const { return a; }

    Color16& operator=(const Color16&) = default;
    Color16(const Color16&) = default;
    // Alpha counts too: the same red, green and blue with another alpha are unequal.
    constexpr bool operator==(const Color16&) const = default;
};

} // namespace QV
