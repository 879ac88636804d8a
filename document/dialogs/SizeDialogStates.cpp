#include "document/dialogs/SizeDialogStates.h"

#include <algorithm>

#include "document/dialogs/SizeUnits.h"

namespace {

int32_t stateInt32(const uint8_t* p, size_t index)
{
    p += index * 4;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putStateInt32(uint8_t* p, size_t index, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    p += index * 4;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

int32_t stateSize(int32_t v) { return sizeunits::clampPixels(v); }
int32_t stateDpi(int32_t v) { return sizeunits::clampDpi(v); }
int32_t stateFlag(int32_t v) { return v == 1 ? 1 : 0; }
int32_t stateIndex(int32_t v, int32_t last) { return v >= 0 && v <= last ? v : 0; }

} // namespace

static_assert(NewDocSizeState::kSize == 8 * 4);
static_assert(EditSizeState::kSize == 6 * 4);
static_assert(EditSizeDpiState::kSize == 7 * 4);

StateRead NewDocSizeState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    const int32_t type = stateInt32(p, 5), back = stateInt32(p, 7);
    if (type < 0 || type >= kTypeCount || back < 0 || back >= kBackgroundCount)
        return StateRead::Refused;
    width = stateSize(stateInt32(p, 0));
    height = stateSize(stateInt32(p, 1));
    widthUnit = stateFlag(stateInt32(p, 2));
    heightUnit = stateFlag(stateInt32(p, 3));
    resolution = stateDpi(stateInt32(p, 4));
    imageType = type;
    sizePreset = stateIndex(stateInt32(p, 6), sizeunits::kPresetCount - 1);
    background = back;
    return StateRead::Ok;
}

void NewDocSizeState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {width, height, widthUnit, heightUnit, resolution, imageType, sizePreset, background};
    for (size_t i = 0; i < 8; ++i)
        putStateInt32(out, i, v[i]);
}

StateRead EditSizeState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    anchor = stateIndex(stateInt32(p, 0), 8);
    width = stateSize(stateInt32(p, 1));
    height = stateSize(stateInt32(p, 2));
    widthUnit = stateFlag(stateInt32(p, 3));
    heightUnit = stateFlag(stateInt32(p, 4));
    resolution = stateDpi(stateInt32(p, 5));
    return StateRead::Ok;
}

void EditSizeState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {anchor, width, height, widthUnit, heightUnit, resolution};
    for (size_t i = 0; i < 6; ++i)
        putStateInt32(out, i, v[i]);
}

StateRead EditSizeDpiState::read(const void* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return StateRead::WrongLength;
    const auto* p = static_cast<const uint8_t*>(bytes);
    width = stateSize(stateInt32(p, 0));
    height = stateSize(stateInt32(p, 1));
    widthUnit = stateFlag(stateInt32(p, 2));
    heightUnit = stateFlag(stateInt32(p, 3));
    resolution = stateDpi(stateInt32(p, 4));
    keepProportions = stateFlag(stateInt32(p, 5));
    keepPixelSize = stateFlag(stateInt32(p, 6));
    return StateRead::Ok;
}

void EditSizeDpiState::write(uint8_t (&out)[kSize]) const
{
    const int32_t v[] = {width, height, widthUnit, heightUnit, resolution, keepProportions, keepPixelSize};
    for (size_t i = 0; i < 7; ++i)
        putStateInt32(out, i, v[i]);
}
