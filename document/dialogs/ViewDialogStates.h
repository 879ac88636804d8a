/*
 * Holds the settings of each dialog as plain 32-bit fields whose initial values serve until a
 * block is read. A read with the wrong length leaves them alone, so defaults or earlier values
 * survive it. The write methods take an array of exactly kSize bytes, so a buffer of another size
 * does not compile. The defaulted comparisons cover every field of a struct.
 */
#pragma once
// The parameter blocks of the Edit, Arrange and Selection dialogs:
// little-endian 32-bit fields, taken only at their exact length, every value
// brought into its range before use.
#include <cstddef>
#include <cstdint>

#include "document/dialogs/SizeDialogStates.h"

// The block holds the four fields in declared order. blendIndex is a list position for
// blendModeByComboIndex, not an engine mode.
struct EditPaintState {
    static constexpr size_t kSize = 16;
    int32_t colorChoice = 0; // 0 drawing colour, 1 background colour
    int32_t opacity = 100;
    int32_t blendIndex = 0;
    int32_t protect = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const EditPaintState&) const = default;
};

// Adds a width of 1..16 and a position to the paint fields. The position numbers are those
// borderWidths expects.
struct EditDrawEdgeState {
    static constexpr size_t kSize = 20;
    static constexpr int32_t kMinWidth = 1;
    static constexpr int32_t kMaxWidth = 16;
    int32_t width = 1;
    int32_t position = 0; // 0 centred, 1 inside, 2 outside
    int32_t opacity = 100;
    int32_t blendIndex = 0;
    int32_t protect = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const EditDrawEdgeState&) const = default;
};

// The angle is in degrees and travels as the bits of a float, followed by the direction word.
struct ArrangeRotState {
    static constexpr size_t kSize = 8;
    static constexpr float kStartAngle = 45.0f;
    // The bound applies on both sides of zero, so negative angles are accepted, and a full turn of
    // 360 is not.
    static constexpr float kMaxAngle = 359.99f;
    float angle = kStartAngle;
    int32_t counterClockwise = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const ArrangeRotState&) const = default;
};

// Both sizes are kept in 1..8000, so neither can be zero when used as a divisor.
struct ArrangeZoonState {
    static constexpr size_t kSize = 12;
    static constexpr int32_t kMinPixels = 1;
    static constexpr int32_t kMaxPixels = 8000;
    int32_t sourceWidth = 1;
    int32_t sourceHeight = 1;
    int32_t linkAspect = 1;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const ArrangeZoonState&) const = default;
};

// One int with its range: the feather radius and the expand and contract
// amounts.
struct SelectAmountState {
    // Only the amount is stored; the limits below are not part of the block.
    static constexpr size_t kSize = 4;
    int32_t amount = 1;
    int32_t minValue = 1;
    int32_t maxValue = 16;

    // The braces fill amount, minValue and maxValue in declared order, so moving those fields
    // would change the limits.
    static SelectAmountState feather() { return {1, 1, 100}; }
    static SelectAmountState extend() { return {1, 1, 16}; }

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    // The limits are compared too, so feather() and extend() differ even though both start at 1.
    bool operator==(const SelectAmountState&) const = default;
};

// Two independent widths, each 0..100; here 0 is a valid value, unlike in the other width fields.
struct SelectEdgeState {
    static constexpr size_t kSize = 8;
    static constexpr int32_t kMaxWidth = 100;
    int32_t outside = 0;
    int32_t inside = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const SelectEdgeState&) const = default;
};

// The mode uses the numbering of matteParams, which passes the width on only for mode 2.
struct SelectMatState {
    static constexpr size_t kSize = 12;
    static constexpr int32_t kMinWidth = 1;
    static constexpr int32_t kMaxWidth = 64;
    // Valid colour indexes are 0..3; a stored 4 is read as 0.
    static constexpr int32_t kColorCount = 4;
    int32_t width = 1;
    int32_t mode = 0; // 0 white matte, 1 black matte, 2 fringe removal
    int32_t colorIndex = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const SelectMatState&) const = default;
};

// rangeKind, pickedColor and tolerance are in the form rangeTarget and rangeTolerance take. The
// picked colour matters only for kind 0, the spot.
struct ColorAreaState {
    static constexpr size_t kSize = 16;
    static constexpr int32_t kMaxTolerance = 200;
    int32_t rangeKind = 0;
    int32_t pickedColor = 0; // 0x00BBGGRR
    int32_t tolerance = 0;
    int32_t excludeTitle = 0;

    StateRead read(const void* bytes, size_t length);
    void write(uint8_t (&out)[kSize]) const;
    bool operator==(const ColorAreaState&) const = default;
};
