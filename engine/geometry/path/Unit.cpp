#include "engine/geometry/path/Unit.h"

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/View.h"

namespace QV::FStroke {

void Unit::invalidateSelf()
{
    boundsStale = 1;
    if (owner)
        for (int i = 0; i < owner->views.count(); ++i)
            owner->views[i]->addDirty(this);
}

void Unit::invalidate()
{
    // The linked element's own link is not followed: a file can make them cycle.
    if (unitLinkA && unitLinkA->isUnit())
        static_cast<Unit*>(unitLinkA)->invalidateSelf();
    invalidateSelf();
}

FRect Unit::bounds()
{
    if (boundsStale) {
        cachedBounds = computeBounds();
        boundsStale = 0;
    }
    return cachedBounds;
}

} // namespace QV::FStroke
