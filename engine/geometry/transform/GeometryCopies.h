#pragma once
// The steps that every geometry copy of a node shares.
#include <memory>

#include "engine/bitmap/FBitmap.h"

namespace QV {

// A copy of the node as it is, mask and offset too; null when the clone
// was refused.
inline FBitmap* geometrySameCopy(FBitmap* node)
{
    std::unique_ptr<FBitmap> copy(node->cloneAs(node->width, node->height, node->creationFlag, true));
    if (!copy)
        return nullptr;
    copy->copyContent(node);
    if (node->mask && copy->mask)
        copy->mask->copyContent(node->mask);
    copy->setOffset(node->offset);
    return copy.release();
}

// Fills dest band by band, render(top, bottom) drawing 64 rows at a time
// with the progress advanced after each, then compacts it and hands it over.
template <class Render>
FBitmap* geometryRenderBands(std::unique_ptr<FBitmap> dest, FBitmap::Progress* progress, Render&& render)
{
    if (progress)
        progress->open(dest->height, nullptr);
    for (int y = 0; y < dest->height; y += 64) {
        render(y, y + 63);
        if (progress)
            progress->advance(64);
    }
    FBitmap::visitCompact(dest.get());
    if (progress)
        progress->close();
    return dest.release();
}

} // namespace QV
