#include "engine/tools/Filter.h"

#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"

namespace QV {

void Pinsel::Filter::runOn(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* tileRect)
{
    throughCompose = 1;
    coverageList = &coverage;
    destination = engine->strokeCompose ? engine->strokeCompose->target(engine) : engine->target;
    try {
        process(engine, coverage, tileRect);
    } catch (const Err&) {
        // A failed or cancelled filter leaves what it did so far.
    }
    coverageList = nullptr;
}

} // namespace QV
