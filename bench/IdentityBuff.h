#pragma once
// An identity frame for measuring the framework alone: no margins, the
// rows a call and the merge kind given, no change to the pixels; the
// write-back goes through the undo.
#include "filters/framework/FilterBuff.h"

namespace bench {

class IdentityBuff : public QV::Pinsel::FilterBuff {
public:
    IdentityBuff(int linesPerCall, int mergeKind) : FilterBuff(0, 0), lines_(linesPerCall), kind_(mergeKind) {}
    void margins(int& t, int& b, int& l, int& r, int& lines, int& kind) override
    {
        t = b = l = r = 0;
        lines = lines_;
        kind = kind_;
    }

private:
    int lines_;
    int kind_;
};

} // namespace bench
