#pragma once
// The render of an engine whose mapPoint gives the offset of every pixel
// of the inscribed ellipse: the ellipse rows with that mapping.
#include "filters/engines/deform/DeformWithData.h"
#include "filters/engines/deform/EllipseRows.h"

namespace QV {

template <class Engine>
class EllipseDeformWithData : public DeformWithData<Engine> {
protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

// Instantiated beside the engine's mapPoint (extern template in the
// engine's header), so that the row loop sees it.
template <class Engine>
void EllipseDeformWithData<Engine>::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    runEllipseRows(*this, engine, r, target, [&](int i, int j, int hw, int hh) { return this->mapPoint(i, j, hw, hh); });
}

} // namespace QV
