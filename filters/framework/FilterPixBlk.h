#pragma once
// A filter that works on one 64x64 block at a time: each processed copy is
// merged back through the selection with the merge kind the block answers.
// It is also the filter an adjustment layer holds.
#include <cstdint>

#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tools/Filter.h"

namespace QV {

class Pinsel::FilterPixBlk : public Pinsel::Filter, public LayerFilter {
public:
    FilterPixBlk() = default;
    ~FilterPixBlk() override;

    // The record, for documents and for the layer.
    void write(ARCBase& archive) override { Filter::write(archive); }
    // The block loop.
    void apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect) override;
    // The adjustment-layer block: what lies below the layer, filtered and
    // blended back by the layer's weight.
    void apply(FBitmap* layer, PixBlkList& list, PixBlk16& alpha, const Point& origin,
               const Point& layerOrigin) override;

    // Processes copies of one block; answers the merge kind.
    virtual int processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                             PixBlk16& coverage) = 0;
    // Uniform blocks may be processed as two samples.
    virtual bool allowsUniformShortcut() const { return true; }
    // Each block's result depends only on that block's copies, so the loop
    // may process several block rows in one run on the workers.
    virtual bool blocksIndependent() const { return false; }
    // Settings that ask for no change: the block loops leave every pixel
    // as it is rather than run arithmetic that rounds.
    virtual bool changesNothing() const { return false; }
    const char* className() const override { return "FilterPixBlk"; }

    // The engine the layer's filter runs on; made on first use.
    Pinsel* layerEngine();

private:
    Pinsel* layerEngine_ = nullptr;   // owned
};

// The coverage of a node's 64x64 window for a target block at origin: a
// node of the document root is placed by the target's offset, the target's
// own mask by its own.
Point coverageOrigin(const FBitmap* target, const FBitmap* node, const Point& origin);

// The product of the active nodes' blocks at a target block, times 0xFFFF
// inside the target and 0 outside; false when a node leaves it uncovered.
bool coverageProduct(FBitmap* target, const Array<FBitmap*>& coverage, const Point& origin, PixBlk16& out);

// The block and pixel ranges of a run over the target: narrowed by the
// coverage nodes' bounds, the active mask's content (when used) and the
// block rectangle. False when empty.
bool filterRanges(FBitmap* target, FBitmap* activeMask, bool useMask, const Array<FBitmap*>& coverage,
                  const Rect* blockRect, Rect& blocks, Rect& pixels);

// The target's active selection mask, or null.
FBitmap* activeMaskOf(FBitmap* target);

} // namespace QV
