/*
 * Erases by merging a source, white unless overridden, through the selection, the stroke's mask
 * and the extra coverage. beginApply opens the undo unit that apply's changes go into, and the
 * inherited endApply must follow to close it.
 */
#include "engine/tools/ComposeErase.h"

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/Color16.h"

namespace QV {

Pinsel::ComposeErase::ComposeErase()
{
    eraseSource = new FBitmapSimpleColor(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    eraseSource->boundless = 1;
}

Pinsel::ComposeErase::~ComposeErase() { delete eraseSource; }

bool Pinsel::ComposeErase::beginApply(void* context, Pinsel* engine)
{
    return beginUnit(context, engine, true);
}

void Pinsel::ComposeErase::apply(void*, Pinsel* engine, FBitmap* mask, const Rect* tileRect)
{
    Compose* self = engine->strokeCompose ? engine->strokeCompose : this;
    FBitmap* dest = self->target(engine);
    if (!dest)
        return;
    const bool destFloat = dest->isRootListed();
    Array<FBitmap*> list;
    if (!destFloat)
        appendSelectionChannels(engine, list);
    list.add(mask);
    if (extraCoverage)
        list.add(extraCoverage);
    // All four conditions must hold to erase to transparency; a float is painted with the source
    // even if its mask is editable.
    const bool eraseAlpha = dest->mask && transparency && !destFloat && dest->mask->editable;
    FBitmap* src = sourceOverride ? sourceOverride : eraseSource;
    dest->mergeFrom(eraseAlpha ? -1 : 1, src, list, eraseAlpha, true, false, tileRect);
}

} // namespace QV
