#pragma once
// What the Edit, Arrange and Selection commands hand to the engine's Aids,
// computed from their dialogs' values.
#include <cstdint>
#include <utility>

namespace viewcmd {

constexpr int kBlendCount = 16;
// Blend mode of the fill and border dialogs' list index; unknown indexes
// give the normal mode.
int32_t blendModeByComboIndex(int index);

// The compose strength of an opacity percent (limited to 0..100): the
// 8-bit value repeated in both bytes.
uint16_t composeStrength(int percent);
// Below full strength the compose needs a uniform coverage node.
constexpr bool needsOpacityNode(uint16_t strength) { return strength != 0xFFFF; }

// (outside, inside) widths of the border Aid for a line width and the
// position 0 centred, 1 inside, 2 outside (others count as centred); an odd
// centred width puts the extra pixel inside.
std::pair<int, int> borderWidths(int width, int position);

// The rotation Aid's angle in radians: negated for clockwise.
constexpr double kDegreeToRadian = 0.01745328888888889;
float rotationRadians(float degrees, bool counterClockwise);

// The scale Aid's factor from a new size and the reference (at least 1).
float scaleFactor(int newSize, int reference);

// The colour-range dialogs' tolerance (0..200) as the Aid's 16-bit value.
uint16_t rangeTolerance(int tolerance);

constexpr int kRangeKindCount = 12;
constexpr int kRangeSpot = 0;
constexpr int kRangeHighlights = 9;
constexpr int kRangeMidtones = 10;
constexpr int kRangeShadows = 11;

// The target of a range kind: a brightness band, or a list of at most one
// colour (16-bit red, green, blue). Separators and unknown kinds give a
// colour selection with an empty list.
struct RangeTarget {
    bool brightness = false;
    uint16_t band = 0; // 0 highlights, 1 shadows, 2 midtones
    bool hasColor = false;
    uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const RangeTarget&) const = default;
};
RangeTarget rangeTarget(int kind, uint32_t pickedColor);

// The matte-removal Aid's kind, width and matte value for a dialog mode
// (unknown modes count as white matte) and width.
struct MatteParams {
    int kind = 1;
    int width = 5;
    uint16_t matte = 0xFFFF;
    bool operator==(const MatteParams&) const = default;
};
MatteParams matteParams(int mode, int width);

// The resample method of the scale Aids from the "stretchCorrect" setting.
constexpr int resampleMethod(int stretchCorrect) { return stretchCorrect == 0 ? 1 : 0; }

} // namespace viewcmd
