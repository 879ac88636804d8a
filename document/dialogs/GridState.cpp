#include "document/dialogs/GridState.h"

#include <algorithm>

static_assert(GridState::kSize == 3 * sizeof(int32_t));

namespace {

int32_t readGridInt32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void writeGridInt32(uint8_t* p, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

bool GridState::read(const uint8_t* bytes, size_t size)
{
    if (!bytes || size != kSize)
        return false;
    width = std::clamp(readGridInt32(bytes), int32_t(kMinStep), int32_t(kMaxStep));
    height = std::clamp(readGridInt32(bytes + 4), int32_t(kMinStep), int32_t(kMaxStep));
    const int32_t shown = readGridInt32(bytes + 8);
    visible = shown == 1 ? 1 : 0;
    return true;
}

bool GridState::write(uint8_t* bytes, size_t size) const
{
    if (!bytes || size != kSize)
        return false;
    writeGridInt32(bytes, width);
    writeGridInt32(bytes + 4, height);
    writeGridInt32(bytes + 8, visible);
    return true;
}
