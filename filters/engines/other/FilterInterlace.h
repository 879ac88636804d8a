#pragma once
// Interlace repair: the rows of one video field are replaced by a copy or an
// average of the rows of the other.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterInterlace : public FilterCommonBuff {
public:
    enum Method : int32_t { Copy = 0, Average = 1 };

    FilterInterlace(int baseLine = 1, int method = Average);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The mask is carried along with the field rows.
    unsigned planesTouched() const override { return DestinationMaskPlane; }
    // A replaced row reads only rows of the other field, which no call
    // writes, so rows may run on several workers.
    bool rowsIndependent() const override { return true; }
    const char* className() const override { return "FilterInterlace"; }

    // One averaged row from the rows above and below.
    static void averageRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int count);

    int32_t baseLine;   // 0: even rows are kept, 1: odd rows
    int32_t method;
};

class FilterInterlaceWithData : public FilterInterlace {
public:
    using FilterInterlace::FilterInterlace;
    const char* displayName() const override { return "インタレース"; }
    const char* className() const override { return "FilterInterlaceWithData"; }
};

} // namespace QV
