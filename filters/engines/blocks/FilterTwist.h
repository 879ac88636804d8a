#pragma once
// Twist: square blocks turned in place by a quarter, a half or three
// quarters, or by a random one of these per block.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterTwist : public FilterCommonBuff {
public:
    enum Direction : int32_t { Clockwise = 0, HalfTurn = 1, CounterClockwise = 2, Random = 3 };

    FilterTwist();

    const char* displayName() const override { return "ツイスト"; }
    const char* className() const override { return "FilterTwist"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // A call turns every block its rows cross, so the frame need not copy
    // the source under them first; a direction it does not know leaves the
    // image alone.
    bool writesEveryDestination() const override
    {
        return size >= 1 && direction >= Clockwise && direction <= Random;
    }

    // A call's random turns are those its rows take in the one-call-at-a-
    // time order, whichever worker runs it.
    bool rowsIndependent() const override { return true; }

    int32_t direction = Clockwise;
    int32_t size = 43;
};

class FilterTwistWithData : public FilterTwist {
public:
    FilterTwistWithData(int direction, int size);
    const char* className() const override { return "FilterTwistWithData"; }
};

} // namespace QV
