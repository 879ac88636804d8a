/*
 * Converts the settings of three size dialogs to and from fixed blocks of little-endian 32-bit
 * integers. read tests the length first and then brings fields into range by a clamp or a
 * fallback, so a block with odd values still gives usable settings. Only a type or background out
 * of range in the new-document block is refused outright. write lists the fields in the index
 * order that read uses, so the two must change together.
 */
#include "app/model/dialogs/SizeDialogStates.h"

#include <algorithm>

#include "app/model/dialogs/SizeUnits.h"

namespace {

// index counts 32-bit fields, not bytes. Joining single bytes needs no alignment of p and gives
// the same result on any machine: 2C 01 00 00 is 300.
int32_t getInt32(const uint8_t* p, size_t index)
{
    p += index * 4;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putInt32(uint8_t* p, size_t index, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    p += index * 4;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

int32_t size(int32_t v) { return sizeunits::clampPixels(v); }
int32_t dpi(int32_t v) { return sizeunits::clampDpi(v); }
// Only an exact 1 counts as set; a stored 2 or -1 becomes 0.
int32_t flag(int32_t v) { return v == 1 ? 1 : 0; }
// A value out of range falls back to 0, not to the nearer end: with last 8, a 9 gives 0.
int32_t inRange(int32_t v, int32_t last) { return v >= 0 && v <= last ? v : 0; }

} // namespace

// The loops in write run to these same counts, so a changed kSize stops the build here until they
// are brought into line.
static_assert(NewDocSizeState::kSize == 8 * 4);
static_assert(EditSizeState::kSize == 6 * 4);
static_assert(EditSizeDpiState::kSize == 7 * 4);

StateRead NewDocSizeState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The two fields that can refuse the block are tested before any member is assigned, so a
    // refused block leaves the state as it was.
    const int32_t type = getInt32(p, 5), back = getInt32(p, 7);
    if (type < 0 || type >= kTypeCount || back < 0 || back >= kBackgroundCount)
        return StateRead::Refused;
    width = size(getInt32(p, 0));
    height = size(getInt32(p, 1));
    widthUnit = flag(getInt32(p, 2));
    heightUnit = flag(getInt32(p, 3));
    resolution = dpi(getInt32(p, 4));
    imageType = type;
    // inRange takes the last valid index, not a count, hence the - 1.
    sizePreset = inRange(getInt32(p, 6), sizeunits::kPresetCount - 1);
    background = back;
    return StateRead::Ok;
}

void NewDocSizeState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {width, height, widthUnit, heightUnit, resolution, imageType, sizePreset, background};
    for (size_t i = 0; i < 8; ++i)
        putInt32(out, i, v[i]);
}

StateRead EditSizeState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    anchor = inRange(getInt32(p, 0), 8);
    width = size(getInt32(p, 1));
    height = size(getInt32(p, 2));
    widthUnit = flag(getInt32(p, 3));
    heightUnit = flag(getInt32(p, 4));
    resolution = dpi(getInt32(p, 5));
    return StateRead::Ok;
}

void EditSizeState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {anchor, width, height, widthUnit, heightUnit, resolution};
    for (size_t i = 0; i < 6; ++i)
        putInt32(out, i, v[i]);
}

StateRead EditSizeDpiState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    width = size(getInt32(p, 0));
    height = size(getInt32(p, 1));
    widthUnit = flag(getInt32(p, 2));
    heightUnit = flag(getInt32(p, 3));
    resolution = dpi(getInt32(p, 4));
    keepProportions = flag(getInt32(p, 5));
    keepPixelSize = flag(getInt32(p, 6));
    return StateRead::Ok;
}

void EditSizeDpiState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {width, height, widthUnit, heightUnit, resolution, keepProportions, keepPixelSize};
    for (size_t i = 0; i < 7; ++i)
        putInt32(out, i, v[i]);
}
