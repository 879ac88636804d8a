#pragma once
// Where a ruler draws its ticks and numbers for one scroll position and
// zoom, in image pixels or millimetres.
#include <cstdint>
#include <vector>

namespace ruler {

enum class Unit : int { Pixels = 0, Millimetres = 1 };
enum class TickKind : uint8_t { Long, Middle, Short };

// Small, middle and large tick intervals in the ruler's unit.
struct Intervals {
    int small, middle, large;
};

// The five values the view hands a ruler.
struct Scale {
    int unit = 0;          // 0 pixels, 1 millimetres; anything else counts as pixels
    int origin = 0;        // image coordinate at the ruler's start
    int reductionOrPhase = 0;
    int magnification = 1;
    int resolution = 72;   // dots per inch; 0 or less counts as 72
};

struct Tick {
    int pos;               // screen pixel along the ruler
    TickKind kind;
    int length;            // pixels from the edge towards the image
    int64_t number;        // shown next to a long tick, signed left of the origin; 0 on the others
};

// True when the scale is a reduction (1 : reduction).
bool isReduced(const Scale& s);
Intervals intervalsFor(const Scale& s);

// Ticks of a ruler `length` pixels long and `thickness` thick; the scale
// starts `lead` pixels before the ruler so that a number beginning just
// before it is still drawn. Ascending positions, at most one per pixel.
std::vector<Tick> layoutTicks(const Scale& s, int length, int thickness, int lead);

// The value in the ruler's unit at screen pixel p (floored).
int64_t valueAt(const Scale& s, int64_t p);

} // namespace ruler
