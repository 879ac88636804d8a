/*
 * Flattens a tree over opaque white; the fill has to come before the merge, so that white remains
 * wherever the tree is clear and shows through half-transparent parts.
 */
#include "document/print/OnWhite.h"

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/ChannelValues.h"

QV::FBitmap* layOnWhite(QV::FBitmap* tree, int width, int height)
{
    QV::FBitmap* flat = QV::FBitmapRGB::create(width, height, false, false, 16);
    if (!flat)
        return nullptr;
    QV::ChannelValues white;
    for (int c = 0; c < 3; ++c)
        white.add(0xFFFF);
    flat->fill(white, false);
    const QV::Array<QV::FBitmap*> noMasks;
    flat->mergeFrom(1, tree, noMasks, true, false, false, nullptr);
    return flat;
}
