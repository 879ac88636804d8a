/*
 * Carries out the transforms whose parameters are known beforehand, with no handles or preview.
 * The start refuses unusable parameters, then either hands a path operation to the drafter or goes
 * on to the base start, which collects the floats and calls apply for an immediate commit. The
 * transformBitmap methods build a new, placed copy of a float; a null result leaves that float as
 * it is.
 */
#include "engine/tools/aids/AidModifySingle.h"

#include <cmath>
#include <memory>

#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

namespace {

// Centred on the old content: half the size change off the offset,
// truncated toward zero.
void centreOn(FBitmap* result, const FBitmap* source)
{
    // A width of 100 at offset 10 growing to 151 gives 10 - 25 = -15; shrinking to 51 gives 10 +
    // 24 = 34.
    result->setOffset(Point(source->offset.x - (result->width - source->width) / 2,
                            source->offset.y - (result->height - source->height) / 2));
}

} // namespace

void Pinsel::AidModifySingle::begin(Pinsel* engine)
{
    if (!parametersUsable()) {
        finished = 1;
        return;
    }
    if (engine->pathToolCurrent()) {
        // Without a path operation the transform falls through to the pixels, even with a path
        // tool current. Otherwise this Aid is finished and the drafter carries on with the new
        // one.
        if (FStroke::Aid* path = pathAid()) {
            finished = 1;
            path->context = context;
            engine->drafter->startAid(path);
            return;
        }
    }
    AidModify::begin(engine);
}

void Pinsel::AidModifySingle::apply(Pinsel* engine)
{
    FinishOnExit finish{this};
    transformFloats(context, engine, false);
}

FStroke::Aid* Pinsel::AidModifyRev::pathAid() const { return new FStroke::AidModifyRev(horizontal, vertical); }

FBitmap* Pinsel::AidModifyRev::transformBitmap(Pinsel*, FBitmap* source, bool)
{
    std::unique_ptr<FBitmap> c(copyFloatNode(source));
    flip(c.get(), vertical != 0, horizontal != 0, true);
    // The content's top-left corner stays where it was.
    Rect before, after;
    source->getContentRect(before, 0);
    c->getContentRect(after, 0);
    // If content that began at column 10 begins at column 70 after the flip, the offset moves by
    // 10 - 70 = -60, which cancels the shift. With no content on either side there is no corner to
    // hold, and the copy keeps its own offset.
    if (before.isSet() && after.isSet())
        c->setOffset(Point(source->offset.x + std::min(before.left, before.right) - std::min(after.left, after.right),
                           source->offset.y + std::min(before.top, before.bottom) - std::min(after.top, after.bottom)));
    return c.release();
}

FBitmap* Pinsel::AidModifyRot90::transformBitmap(Pinsel*, FBitmap* source, bool)
{
    FBitmap* c = rotated90(source, turns, true);
    // A float of 100 by 50 at (0, 0) turned to 50 by 100 lands at (25, -25), around the same
    // centre.
    if (c)
        centreOn(c, source);
    return c;
}

bool Pinsel::AidModifyRot::parametersUsable() const { return std::isfinite(angle); }

FStroke::Aid* Pinsel::AidModifyRot::pathAid() const { return new FStroke::AidModifyRot(angle); }

FBitmap* Pinsel::AidModifyRot::transformBitmap(Pinsel* engine, FBitmap* source, bool)
{
    FBitmap* c = rotatedCopy(source, std::sin(angle), std::cos(angle), true, false, engine);
    if (c) {
        // The turned size is known only once the copy exists, so an oversized one is freed here
        // and the float stays unchanged.
        if (c->width > kMaxSide || c->height > kMaxSide) {
            delete c;
            return nullptr;
        }
        centreOn(c, source);
    }
    return c;
}

bool Pinsel::AidModifyScale::parametersUsable() const { return std::isfinite(sx) && std::isfinite(sy); }

FStroke::Aid* Pinsel::AidModifyScale::pathAid() const { return new FStroke::AidModifyScale(sx, sy); }

FBitmap* Pinsel::AidModifyScale::transformBitmap(Pinsel* engine, FBitmap* source, bool)
{
    // The size is worked out in double and checked before the cast to int, which is undefined for
    // values out of range. A width of 100 scaled by 0.333 gives 33; by 0.005 it gives 0 and is
    // refused, as is a negative scale.
    const double w = std::trunc(static_cast<double>(source->width) * sx);
    const double h = std::trunc(static_cast<double>(source->height) * sy);
    // A size no document may hold keeps the float as it is.
    if (!(w >= 1.0 && w <= kMaxSide && h >= 1.0 && h <= kMaxSide))
        return nullptr;
    FBitmap* c = scaledCopy(source, static_cast<int>(w), static_cast<int>(h), true, method, engine);
    if (c)
        centreOn(c, source);
    return c;
}

} // namespace QV
