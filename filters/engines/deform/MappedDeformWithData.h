#pragma once
// The render of an engine whose mapPoint gives a pixel's offset from the
// centre: over the inscribed ellipse, or over one quarter mirrored into
// the others for the pixels that moves lets through.
#include "filters/engines/deform/DeformWithData.h"
#include "filters/engines/deform/EllipseRows.h"

namespace QV {

enum class MappedRows { Ellipse, Quarter };

template <class Engine, MappedRows rows>
class MappedDeformWithData : public DeformWithData<Engine> {
protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

// Instantiated beside the engine's mapping (extern template in the
// engine's header), so that the row loop sees it.
template <class Engine, MappedRows rows>
void MappedDeformWithData<Engine, rows>::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    if constexpr (rows == MappedRows::Ellipse) {
        runEllipseRows(*this, engine, r, target,
                       [&](int i, int j, int hw, int hh) { return this->mapPoint(i, j, hw, hh); });
    } else {
        runQuarter(*this, engine, r, target, [&](int i, int j, int hw, int hh, RadialMapping::Vec<float>& o) {
            if (!this->moves(i, j, hw, hh))
                return false;
            o = this->mapPoint(i, j, hw, hh);
            return true;
        });
    }
}

} // namespace QV
