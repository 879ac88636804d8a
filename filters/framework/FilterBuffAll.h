#pragma once
// The frame over the whole image in one buffer.
#include "filters/framework/FilterBuff.h"

namespace QV {

class Pinsel::FilterBuffAll : public Pinsel::FilterBuff {
public:
    FilterBuffAll(int orientation, uint8_t option);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    void onIdle(Pinsel* engine) override { flushChangedBlocks(engine); }
    const char* className() const override { return "FilterBuffAll"; }
};

} // namespace QV
