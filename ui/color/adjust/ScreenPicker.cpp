/*
 * Holds one process-wide colour callback and routes picks through it, masking each answer to 24
 * bits; none gives 0.
 */
#include "ui/color/adjust/ScreenPicker.h"

#include <utility>

namespace {

ScreenColourSource& source()
{
    static ScreenColourSource s;
    return s;
}

} // namespace

void setScreenColourSource(ScreenColourSource s) { source() = std::move(s); }

uint32_t pickScreenColour(int screenX, int screenY)
{
    const ScreenColourSource& s = source();
    return s ? s(screenX, screenY) & 0x00FFFFFFu : 0;
}
