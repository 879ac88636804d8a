/*
 * Decodes and encodes the parameter blocks of eight dialogs. Each read takes its words by index
 * through readExactBlock and repairs every field on its own, so one bad value does not cost the
 * others. The lambdas return nothing, so these reads answer Ok or WrongLength and never Refused. A
 * write stores the fields as they stand, without limiting them again; the limits are applied on
 * the next read.
 */
#include "document/dialogs/ViewDialogStates.h"

#include <cmath>
#include <cstring>

#include "document/dialogs/StateWords.h"
#include "document/dialogs/ViewCommandParams.h"

using namespace statewords;

namespace {

// Out-of-range opacities move to the nearest end, so 150 becomes 100, while an unknown blend index
// below falls back to 0.
int32_t percent(int32_t v) { return clampTo(v, 0, 100); }
int32_t blendIndex(int32_t v) { return indexOr0(v, viewcmd::kBlendCount - 1); }

} // namespace

static_assert(EditPaintState::kSize == 4 * 4);
static_assert(EditDrawEdgeState::kSize == 5 * 4);
// The angle is copied bit for bit between a float and a 32-bit word, which needs both to be four
// bytes.
static_assert(ArrangeRotState::kSize == sizeof(float) + 4 && sizeof(float) == 4);
static_assert(ArrangeZoonState::kSize == 3 * 4);
static_assert(SelectAmountState::kSize == 4);
static_assert(SelectEdgeState::kSize == 2 * 4);
static_assert(SelectMatState::kSize == 3 * 4);
static_assert(ColorAreaState::kSize == 4 * 4);

StateRead EditPaintState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        colorChoice = flag(int32At(p, 0));
        opacity = percent(int32At(p, 1));
        // The leading :: is needed: inside the method the plain name means the field, which hides
        // the helper function.
        blendIndex = ::blendIndex(int32At(p, 2));
        protect = flag(int32At(p, 3));
    });
}

void EditPaintState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {colorChoice, opacity, blendIndex, protect});
}

StateRead EditDrawEdgeState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        width = clampTo(int32At(p, 0), kMinWidth, kMaxWidth);
        // Position is a choice, not an amount, so a 3 becomes 0 (centred) and is not clamped to 2.
        position = indexOr0(int32At(p, 1), 2);
        opacity = percent(int32At(p, 2));
        blendIndex = ::blendIndex(int32At(p, 3));
        protect = flag(int32At(p, 4));
    });
}

void EditDrawEdgeState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {width, position, opacity, blendIndex, protect});
}

StateRead ArrangeRotState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        // The word is assembled from little-endian bytes first and then copied into the float,
        // which avoids both misaligned access and a cast between pointer types.
        const uint32_t bits = word(p, 0);
        float a;
        std::memcpy(&a, &bits, sizeof a);
        // An angle outside the range is replaced by the start angle, not clamped: 400 gives 45.
        // NaN and infinity end there too.
        angle = std::isfinite(a) && a >= -kMaxAngle && a <= kMaxAngle ? a : kStartAngle;
        counterClockwise = flag(int32At(p, 1));
    });
}

void ArrangeRotState::write(uint8_t (&out)[kSize]) const
{
    uint32_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    // Written word by word because putInts takes integers, and putting the float in its list would
    // not keep the bit pattern.
    putWord(out, 0, bits);
    putWord(out, 1, static_cast<uint32_t>(counterClockwise));
}

StateRead ArrangeZoonState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        sourceWidth = clampTo(int32At(p, 0), kMinPixels, kMaxPixels);
        sourceHeight = clampTo(int32At(p, 1), kMinPixels, kMaxPixels);
        linkAspect = flag(int32At(p, 2));
    });
}

void ArrangeZoonState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {sourceWidth, sourceHeight, linkAspect});
}

StateRead SelectAmountState::read(const void* bytes, size_t length)
{
    // The limits come from this object, not from the block, so they must be set before reading. A
    // stored 200 becomes 100 with the feather limits and 16 with the extend limits.
    return readExactBlock(bytes, length, kSize,
                          [this](const uint8_t* p) { amount = clampTo(int32At(p, 0), minValue, maxValue); });
}

void SelectAmountState::write(uint8_t (&out)[kSize]) const { putInts(out, {amount}); }

StateRead SelectEdgeState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        outside = clampTo(int32At(p, 0), 0, kMaxWidth);
        inside = clampTo(int32At(p, 1), 0, kMaxWidth);
    });
}

void SelectEdgeState::write(uint8_t (&out)[kSize]) const { putInts(out, {outside, inside}); }

StateRead SelectMatState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        width = clampTo(int32At(p, 0), kMinWidth, kMaxWidth);
        // Both choices fall back to their first entry, while the width above is clamped.
        mode = indexOr0(int32At(p, 1), 2);
        colorIndex = indexOr0(int32At(p, 2), kColorCount - 1);
    });
}

void SelectMatState::write(uint8_t (&out)[kSize]) const { putInts(out, {width, mode, colorIndex}); }

StateRead ColorAreaState::read(const void* bytes, size_t length)
{
    return readExactBlock(bytes, length, kSize, [this](const uint8_t* p) {
        // Accepts 0..11, including kinds 1 and 8, for which rangeTarget returns an empty colour
        // list.
        rangeKind = indexOr0(int32At(p, 0), viewcmd::kRangeKindCount - 1);
        // Drops the top byte, so 0xFF112233 is kept as 0x112233 and the field is never negative.
        pickedColor = static_cast<int32_t>(word(p, 1) & 0xFFFFFFu);
        tolerance = clampTo(int32At(p, 2), 0, kMaxTolerance);
        excludeTitle = flag(int32At(p, 3));
    });
}

void ColorAreaState::write(uint8_t (&out)[kSize]) const
{
    putInts(out, {rangeKind, pickedColor, tolerance, excludeTitle});
}
