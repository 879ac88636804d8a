// Matte removal over the floats: the band of edge pixels, then the kernel
// with the float's pixel undo.
#include "engine/tools/aids/AidFloat.h"

#include <memory>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/PinselUndoRecording.h"

namespace QV {

namespace {

// Side of the square blocks in which the masks are read and written; a bitmap 100 wide takes two
// columns, at 0 and 64.
constexpr int kMatteTile = 64;

// Writes f(source sample[, other sample]) tile by tile into out.
template <class F>
void matteTiles(FBitmap& out, FBitmap& a, FBitmap* b, F f)
{
    // The two buffers take 8 KB of stack each and give samples() room for a full tile.
    uint16_t bufA[kMatteTile * kMatteTile], bufB[kMatteTile * kMatteTile];
    for (int ty = 0; ty < out.height; ty += kMatteTile)
        for (int tx = 0; tx < out.width; tx += kMatteTile) {
            const Point origin(tx, ty);
            PixBlk16 blockA(0), blockB(0);
            a.getBlockInBounds(blockA, origin);
            if (b)
                b->getBlockInBounds(blockB, origin);
            const uint16_t* sa = blockA.samples(bufA);
            const uint16_t* sb = b ? blockB.samples(bufB) : nullptr;
            PixBlk16 result(0);
            uint16_t* o = result.writableDataExpanded();
            // Without a second bitmap f receives 0 as its other sample. The results are only full
            // or zero, which suits the one-bit outputs.
            for (int i = 0; i < kMatteTile * kMatteTile; ++i)
                o[i] = f(sa[i], sb ? sb[i] : 0) ? 0xFFFF : 0;
            result.compact();
            out.putBlock(result, origin, false);
        }
}

} // namespace

// Builds the band as a difference: region holds every pixel with some coverage, inner the part to
// leave alone, and the band is region without inner. The caller owns the returned bitmap.
FBitmap* matteBand(FBitmap& mask, int mode, int width)
{
    std::unique_ptr<FBitmap> region(new FBitmap1Bit(mask.width, mask.height, 1));
    matteTiles(*region, mask, nullptr, [](uint16_t m, uint16_t) { return m >= 1; });
    std::unique_ptr<FBitmap> inner(new FBitmap1Bit(mask.width, mask.height, 1));
    if (mode == Pinsel::AidFloatRemoveMat::PartlyCovered) {
        // Only full coverage counts as inner, so the band gets the samples from 1 to 0xFFFE.
        matteTiles(*inner, mask, nullptr, [](uint16_t m, uint16_t) { return m == 0xFFFF; });
    } else {
        matteTiles(*inner, *region, nullptr, [](uint16_t r, uint16_t) { return r >= 0x8000; });
        Array<Point> edge;
        // With directions asked the kernel lists only the edge pixels;
        // without, it lists every covered one.
        Array<uint8_t> sides;
        // Each pass peels one layer off inner, which starts as a copy of region. A long strip 10
        // pixels wide at width 2 keeps 6 in the middle, and the band is 2 along each side. Once
        // nothing is left to peel the loop stops, and all covered pixels belong to the band.
        for (int i = 0; i < width; ++i) {
            edge.clear();
            sides.clear();
            collectBorderPixels(*inner, edge, 1, false, 4, &sides);
            if (edge.count() == 0)
                break;
            // Cleared only after the whole edge is listed; clearing during the search would expose
            // new edge pixels and peel more than one layer.
            for (int k = 0; k < edge.count(); ++k)
                inner->putPixel(edge[k], 0, false);
        }
    }
    std::unique_ptr<FBitmap> band(new FBitmap1Bit(mask.width, mask.height, 1));
    // Set pixels of the one-bit nodes are read back as 16-bit samples, so the middle value
    // separates set from clear.
    matteTiles(*band, *region, inner.get(), [](uint16_t r, uint16_t in) { return r >= 0x8000 && in < 0x8000; });
    return band.release();
}

void Pinsel::AidFloat::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r || !usable())
        return;
    PinselUndoLevel level(engine, context);
    // Kept so that after an error only the progress levels opened during this run are closed, not
    // those that were open before it.
    const int depth = engine->progressDepth;
    try {
        for (int i = 0; i < r->activeNodes.count(); ++i) {
            FBitmap* f = r->activeNodes[i];
            if (f->visible && f->mask && f->mask->visible)
                apply(engine, f, f->mask);
        }
    } catch (const Err&) {
        // What was done stays, with its undo.
        while (engine->progressDepth > depth)
            engine->close();
    }
}

void Pinsel::AidFloatRemoveMat::apply(Pinsel* engine, FBitmap* node, FBitmap* mask)
{
    // Worked out before the undo unit exists, so an error here leaves this float unchanged and
    // without an undo entry.
    std::unique_ptr<FBitmap> band(matteBand(*mask, mode, width));
    engine->reserveUndo(1);
    std::unique_ptr<FBitmap::Undo> unit(new FBitmap::Undo(node, true));
    // The unit is listed whatever happens to the kernel: the tiles it
    // changed before an error keep their undo.
    PinselUndoRecording recording(engine, node, unit);
    removeMatte(*node, matte, band.get(), 0, engine);
}

// Fills the matte with one value per channel and then runs the general removal.
void Pinsel::AidFloatRemoveMatGray::apply(Pinsel* engine, FBitmap* node, FBitmap* mask)
{
    node->prepareCompose();
    // A node that reports no channels still gets one matte value.
    const int n = node->channelCount() > 0 ? node->channelCount() : 1;
    // The list is reused from float to float; without the clear, a second float of three channels
    // would be given six values.
    matte.clear();
    matte.append(n, matteValue);
    AidFloatRemoveMat::apply(engine, node, mask);
}

} // namespace QV
