/*
 * Pattern records become newly allocated engines owned by the caller. A null pointer or foreign
 * tag stops each conversion before any other field is read, and the maze and pileup shapes are
 * checked as well.
 */
#include "filters/dialogs/model/PatternEngineFactory.h"

#include <algorithm>

#include "filters/engines/patterns/FilterMaze.h"
#include "filters/engines/patterns/FilterNotch.h"
#include "filters/engines/patterns/FilterPileup.h"
#include "filters/engines/patterns/FilterSpread.h"

namespace QV::PatternEngineFactory {

Pinsel::Filter* engineFor(const FilterMazeParam* r)
{
    if (!r || r->tag != FilterMazeParam::kTag)
        return nullptr;
    // Shapes 0 and 1 map to kinds 1 and 0; anything else comes back as -1 and is refused below.
    const int32_t kind = PatternRecords::mazeKind(r->shape);
    if (kind < 0)
        return nullptr;
    // The engine clamps size, fill and ratio.
    return new FilterMazeWithData(kind, r->colourOnly ? 1 : 0, r->size, r->fill, r->ratio,
                                  Color16(r->r, r->g, r->b, r->a));
}

Pinsel::Filter* engineFor(const FilterNotchParam* r)
{
    if (!r || r->tag != FilterNotchParam::kTag)
        return nullptr;
    return new FilterNotchWithData(r->curved, r->size, r->variation, r->sway);
}

Pinsel::Filter* engineFor(const FilterPileupParam* r)
{
    // The null test must stay first, as the rest of the condition reads the record. Valid shapes
    // are 0..2.
    if (!r || r->tag != FilterPileupParam::kTag || r->shape < 0 || r->shape >= FilterPileupParam::kShapes)
        return nullptr;
    return new FilterPileupWithData(r->shape, r->size, r->vary, Color16(r->r, r->g, r->b, r->a));
}

Pinsel::Filter* engineFor(const FilterSpreadParam* r)
{
    if (!r || r->tag != FilterSpreadParam::kTag)
        return nullptr;
    return new FilterSpreadWithData(r->scale, r->direction);
}

} // namespace QV::PatternEngineFactory
