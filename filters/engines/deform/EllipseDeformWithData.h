#pragma once
// The render of an engine whose mapPoint gives the offset of every pixel
// of the inscribed ellipse: the ellipse rows with that mapping.
#include "filters/engines/deform/DeformWithData.h"

namespace QV {

template <class Engine>
class EllipseDeformWithData : public DeformWithData<Engine> {
protected:
    // Instantiated beside the engine's mapPoint (EllipseRows.h), so that
    // the row loop sees it.
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
