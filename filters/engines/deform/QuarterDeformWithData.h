#pragma once
// The render of an engine that moves the pixels of one quarter and mirrors
// them into the others: moves says whether a quarter pixel moves, mapPoint
// gives its offset.
#include "filters/engines/deform/DeformWithData.h"

namespace QV {

template <class Engine>
class QuarterDeformWithData : public DeformWithData<Engine> {
protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

// Instantiated beside the engine's moves and mapPoint (extern template in
// the engine's header), so that the row loop sees them.
template <class Engine>
void QuarterDeformWithData<Engine>::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    runQuarter(*this, engine, r, target, [&](int i, int j, int hw, int hh, RadialMapping::Vec<float>& o) {
        if (!this->moves(i, j, hw, hh))
            return false;
        o = this->mapPoint(i, j, hw, hh);
        return true;
    });
}

} // namespace QV
