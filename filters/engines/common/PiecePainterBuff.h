#pragma once
// The base of the engines that paint whole pieces (cells, teeth, scraps,
// tiles of the picture) over the band: they ignore the selection's mask
// and take RGB pictures only.
#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class PiecePainterBuff : public FilterCommonBuff {
public:
    PiecePainterBuff() : FilterCommonBuff(0, 0) {}

    bool usesMask() const override { return false; }
    int capabilities() const override { return 4; }
};

} // namespace QV
