#include "filters/framework/FilterWhole.h"

namespace QV {

bool Pinsel::FilterWhole::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point& position,
                                        uint16_t*, int, uint16_t* const*, uint16_t*, uint16_t* const*, uint16_t*,
                                        const uint8_t*)
{
    valid.assign(rect, true);
    baseOffset = (position.y - cacheOriginY) * strideArg + position.x - cacheOriginX;
    processWhole(engine, rect, valid);
    return true;
}

} // namespace QV
