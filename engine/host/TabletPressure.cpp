/*
 * Turns raw pen packets into a 16-bit pressure shared by all tablets, holding the last value
 * through short gaps and returning to full after a longer silence.
 */
#include "engine/host/TabletPressure.h"

namespace QV {

uint16_t TabletPressure::sharedPressure = TabletPressure::kFull;

uint16_t TabletPressure::scale(uint32_t raw, int32_t minimum, int32_t maximum)
{
    if (maximum <= minimum)
        return kFull;
    int64_t v = raw;
    if (v < minimum)
        v = minimum;
    if (v > maximum)
        v = maximum;
    const int64_t range = static_cast<int64_t>(maximum) - minimum;
    // Computed in 64 bits, as the product can exceed 32. On an axis from 0 to 1023, raw 512 gives
    // 32799.
    return static_cast<uint16_t>((v - minimum) * 65535 / range);
}

bool TabletPressure::read(const NextPacket& next, uint32_t now, uint16_t& pressure, bool& eraser)
{
    eraser = false;
    bool any = false;
    Packet p;
    while (next && next(p)) {
        any = true;
        if (cursorTest && p.cursor == kCursorEraser)
            eraser = true;
        sharedPressure = pressureTest ? scale(p.pressure, minimum, maximum) : kFull;
    }
    if (any) {
        waiting_ = false;
    } else if (!waiting_) {
        waiting_ = true;
        // The first empty read only starts the timer; later ones compare against it.
        waitStart_ = now;
    } else if (static_cast<uint32_t>(now - waitStart_) > kSilence) {
        // Elapsed time, so the wrap of the tick count changes nothing.
        sharedPressure = kFull;
    }
    pressure = sharedPressure;
    return any;
}

} // namespace QV
