/*
 * Declares the level-reduction filter, whose one field passes through the shared record code of
 * its base class.
 */
#pragma once
// Two or four levels.
#include <array>
#include <cstdint>

#include "filters/framework/point/FilterDotRecord.h"

namespace QV {

class Pinsel::FilterDigit : public FilterDotRecord<Pinsel::FilterDigit> {
public:
    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterDigit"; }

    int32_t levels = 2;

    // The record: the levels, as read.
    static constexpr std::array<Field, 1> fields()
    {
        // The full 32-bit range makes the clamp on reading change nothing, so a count other than 2
        // or 4 survives reading and writing.
        return {{{&FilterDigit::levels, INT32_MIN, INT32_MAX}}};
    }
};

} // namespace QV
