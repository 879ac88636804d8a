/*
 * Builds the feedback shape for each kind of selection mark and compares marks. A constructor
 * stores the positions it read next to the element pointers, so equals can tell a mark made before
 * its element moved from one made after. The elements are only pointed at, while the shape is
 * owned and freed by the base destructor. equals casts without a check, so callers compare kinds
 * first, as sameAs does.
 */
#include "engine/geometry/path/Guide.h"

#include <memory>

#include "engine/geometry/GStrokeBezier.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"

namespace QV::FStroke {

Guide::~Guide() { delete shape; }

GuidePt::GuidePt(Pt* point, uint8_t isFilled) : pos(point->basePos), element(point), filled(isFilled)
{
    shape = GStrokeRect::newMarker(pos, filled, -1);
}

bool GuidePt::equals(const Guide& other) const
{
    const auto& o = static_cast<const GuidePt&>(other);
    return element == o.element && filled == o.filled && pos == o.pos;
}

GuideLine::GuideLine(Pt* anchorPoint, Pt* handlePoint)
    : anchorPos(anchorPoint->basePos), handlePos(handlePoint->basePos), anchor(anchorPoint), handle(handlePoint)
{
    shape = new GStrokeLine(anchorPos, handlePos);
}

bool GuideLine::equals(const Guide& other) const
{
    const auto& o = static_cast<const GuideLine&>(other);
    return anchor == o.anchor && handle == o.handle && anchorPos == o.anchorPos && handlePos == o.handlePos;
}

GuideBez::GuideBez(UnitBez* u) : unit(u)
{
    // A missing point is replaced by a default one, so the curve still gets four points.
    for (int i = 0; i < 4; ++i)
        pos[i] = u->pts[i] ? u->pts[i]->basePos : TmpPoint<float>();
    // Filled in place: one allocation for the points instead of a copy.
    auto bezier = std::make_unique<GStrokeBezier>(TmpPolygon<float>(), 0);
    bezier->setGrowBy(0);
    bezier->reserve(4);
    bezier->setGrowBy(16);
    for (const TmpPoint<float>& p : pos)
        bezier->add(p);
    shape = bezier.release();
}

bool GuideBez::equals(const Guide& other) const
{
    const auto& o = static_cast<const GuideBez&>(other);
    if (unit != o.unit)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!(pos[i] == o.pos[i]))
            return false;
    return true;
}

} // namespace QV::FStroke
