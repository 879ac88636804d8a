/*
 * Converts the grid settings to and from their byte record, checking pointer and length before
 * anything is touched.
 */
#include "document/dialogs/GridState.h"

#include <algorithm>

#include "document/dialogs/StateWords.h"

using namespace statewords;

static_assert(GridState::kSize == 3 * sizeof(int32_t));

bool GridState::read(const uint8_t* bytes, size_t size)
{
    if (!bytes || size != kSize)
        return false;
    // A stored width of 0 comes back as 2 and one of 500 as 100.
    width = std::clamp(int32At(bytes, 0), int32_t(kMinStep), int32_t(kMaxStep));
    height = std::clamp(int32At(bytes, 1), int32_t(kMinStep), int32_t(kMaxStep));
    visible = flag(int32At(bytes, 2));
    return true;
}

bool GridState::write(uint8_t* bytes, size_t size) const
{
    if (!bytes || size != kSize)
        return false;
    // No clamping here: only read brings values into range.
    putInts(bytes, {width, height, visible});
    return true;
}
