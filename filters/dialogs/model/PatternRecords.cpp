/*
 * Small conversions between record or typed values and what the filters take: the maze shape is
 * looked up, the spread scale bounded.
 */
#include "filters/dialogs/model/PatternRecords.h"

namespace QV::PatternRecords {

int32_t mazeKind(int32_t shape)
{
    static constexpr int32_t kKinds[2] = {1, 0};
    return shape >= 0 && shape < 2 ? kKinds[shape] : -1;
}

int32_t spreadScaleTyped(int32_t v)
{
    return v <= 0 ? FilterSpreadParam::kScaleMin : v > FilterSpreadParam::kScaleMax ? FilterSpreadParam::kScaleMax : v;
}

} // namespace QV::PatternRecords
