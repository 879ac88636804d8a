#pragma once
// The pickers' two-dimensional colour field: its picture for each of the
// six modes, the mark at the current colour and what a point picks.
// The picture is stored bottom-up (row 0 is the bottom); the mark and the
// pick work in client coordinates with y growing downwards.
#include <cstdint>

#include "ui/color/model/PickerColor.h"

namespace tvcolor {

// Which component the field holds fixed.
enum FieldMode : int {
    FieldRed = 1,
    FieldGreen = 2,
    FieldBlue = 3,
    FieldHue = 4,
    FieldSaturation = 5,
    FieldValue = 6,
};

struct FieldSize {
    int width = 0;
    int height = 0;
};

// The picture's size for a mode; 0 x 0 for a mode outside 1..6.
FieldSize fieldImageSize(int mode);
// Bytes of one 24-bit row padded to 4.
constexpr int fieldRowBytes(int width) { return (width * 3 + 3) & ~3; }

// A display mapping of a screen colour 0x00BBGGRR.
using DisplayMapping = uint32_t (*)(uint32_t colour);
uint32_t identityMapping(uint32_t colour);

// Fills a bottom-up 24-bit picture (blue, green, red per pixel, rows of
// fieldRowBytes) of fieldImageSize(mode) with every pixel passed through the
// mapping, which must map each channel by itself. False for a bad mode.
bool buildFieldImage(int mode, const PickerColor& colour, DisplayMapping mapping, uint8_t* pixels);

struct FieldMark {
    int x = 0;
    int y = 0;
    bool blackPen = false;   // on light colours
};
FieldMark fieldMark(int mode, const PickerColor& colour, int width, int height);

// Takes the two axis components at a client point (clamped into the field)
// and recomputes the other half. False, changing nothing, for a field
// below 2 x 2 pixels or a bad mode.
bool pickInField(int mode, PickerColor& colour, int x, int y, int width, int height);

} // namespace tvcolor
