#pragma once
// The backlight's constants: colour schemes, the two ghost chains, their
// colours and the rainbow ring.
#include <cstdint>

namespace QV::LensFlareTables {

struct Rgb {
    uint16_t r, g, b;
};

struct Scheme {
    Rgb glow, streak;
};

inline constexpr Scheme kSchemes[3] = {
    {{57344, 57344, 65535}, {2304, 2304, 3072}},
    {{65535, 65535, 65535}, {65535, 64512, 61440}},
    {{65535, 61440, 57344}, {3072, 2816, 2304}},
};

enum GhostKind : int32_t { Disc = 0, BlueSpot = 1, RainbowRing = 2 };

// position: per cent of the way from the start to the end point; size: per
// cent of 0.225 x the larger side.
struct Ghost {
    int32_t kind;
    int16_t position, size, colour;
};

inline constexpr Ghost kTowardsTarget[13] = {
    {Disc, 20, 7, 0},  {Disc, 25, 12, 1},    {Disc, 29, 18, 2}, {Disc, 35, 8, 0},  {Disc, 40, 13, 3},
    {BlueSpot, 44, 4, 3}, {Disc, 50, 7, 3},  {Disc, 53, 5, 0},  {Disc, 65, 21, 2}, {Disc, 75, 32, 1},
    {Disc, 80, 14, 0}, {Disc, 88, 12, 2},    {RainbowRing, 99, 70, 1},
};

inline constexpr Ghost kTowardsMirror[4] = {
    {Disc, 25, 20, 0}, {Disc, 40, 200, 4}, {Disc, 80, 16, 1}, {Disc, 99, 32, 2},
};

inline constexpr Rgb kGhostColours[5] = {
    {0, 51200, 0}, {51200, 51200, 0}, {51200, 0, 51200}, {16384, 16384, 65535}, {25600, 12800, 0},
};

inline constexpr Rgb kRainbow[8] = {
    {38400, 0, 3840},  {38400, 0, 3840},  {49920, 26880, 0}, {49920, 57600, 3840},
    {7680, 57600, 0},  {0, 19200, 57600}, {7680, 0, 38400},  {7680, 0, 38400},
};

inline constexpr Rgb kHalo = {65535, 55808, 51712};
inline constexpr Rgb kOrangeRing = {65280, 32768, 21760};
inline constexpr Rgb kBlueSpot = {14080, 27648, 65280};
inline constexpr Rgb kHighlight = {48640, 48640, 48640};

inline constexpr int kRays = 120;
inline constexpr int kProfileSize = 257;

} // namespace QV::LensFlareTables
