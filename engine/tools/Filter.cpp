/*
 * Runs an image filter over the engine's target and stores its settings as a named record. runOn
 * publishes the coverage and target, calls the virtual apply and turns engine errors and
 * allocation failures into a code in lastError. The progress calls share lastIdle, which
 * beginApply must set first so that the idle interval has a starting point.
 */
#include "engine/tools/Filter.h"

#include <cstring>
#include <new>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Compose.h"

namespace QV {

void writeFilterEndMarker(ARCBase& archive) { writeEndMarker(archive); }

bool Pinsel::Filter::beginApply(void*, Pinsel* engine)
{
    lastIdle = engine ? engine->clock() : 0;
    return true;
}

void Pinsel::Filter::runOn(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect)
{
    applying = 1;
    lastError = 0;
    coverageList = &coverage;
    target = engine->target;
    try {
        apply(engine, coverage, blockRect);
    } catch (const Err& e) {
        // A failed or cancelled filter leaves what it did so far; the
        // caller reads how it ended.
        lastError = e.code();
    } catch (const std::bad_alloc&) {
        lastError = ErrNoMemory;
    }
    coverageList = nullptr;
}

void Pinsel::Filter::beginProgress(Pinsel* engine, int total)
{
    if (!progressOn || !engine)
        return;
    // displayName is null when the name is too short, and the progress display then shows the
    // plain word.
    const char* caption = displayName();
    engine->open(total, caption ? caption : "Filter");
}

bool Pinsel::Filter::stepProgress(Pinsel* engine, int n)
{
    if (!progressOn || !engine)
        return true;
    if (idleEnabled) {
        const int now = engine->clock();
        // Unsigned subtraction stays right when the clock wraps: from 2147483600 to -2147483596 it
        // gives 100, which is not above an interval of 500.
        if (static_cast<uint32_t>(now) - static_cast<uint32_t>(lastIdle) > static_cast<uint32_t>(idleInterval)) {
            onIdle(engine);
            lastIdle = now;
        }
    }
    engine->advance(n);
    return true;
}

void Pinsel::Filter::endProgress(Pinsel* engine)
{
    if (progressOn && engine)
        engine->close();
}

void Pinsel::Filter::writeBaseFields(ARCBase& ar)
{
    writeI32(ar, scale);
    writeU8(ar, idleEnabled);
    writeI32(ar, idleInterval);
    writeU32(ar, kNodeEndMarker);
}

void Pinsel::Filter::write(ARCBase& ar)
{
    const char* cls = className();
    // The length includes the closing zero, so "Filter" is stored as 7 bytes.
    const uint32_t n = static_cast<uint32_t>(std::strlen(cls) + 1);
    writeU32(ar, n);
    ar.write(cls, static_cast<int32_t>(n));
    // The body is built apart so that its length leads it. A fresh memory
    // archive is never in extension mode.
    BuffArc body;
    // Base fields come first and the subclass's fields follow; a reader must take them in this
    // order.
    writeBaseFields(body);
    writeFields(body);
    writeU32(ar, static_cast<uint32_t>(body.size));
    if (body.size > 0)
        ar.write(body.data, body.size);
}

} // namespace QV
