#pragma once
// How a block filter's processed copy goes back into the target block.
#include <cstdint>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

enum FilterMergeKind : int {
    MergeNone = 0,
    MergeWithMask = 1,      // channels and the processed mask, through the coverage
    MergeChannels = 2,      // channels only, blended by the coverage
    MergeMaskOnly = 3,      // the processed mask replaces the mask through the coverage
    MergeByMask = 4,        // the processed mask is the weight (or replaces the mask)
    MergeOver = 5,          // the processed block laid over the unprocessed one
};

// Merges processed channel blocks (and mask) into the target's blocks.
// channels and mask are changed in place; maskActive tells whether the
// target has an active selection mask (else mask is a scratch copy). Answers
// whether anything may have changed.
bool mergeFilterBlock(int kind, PixBlkList& channels, const PixBlkList& processed, bool maskActive, PixBlk16& mask,
                      const PixBlk16& processedMask, const PixBlk16& coverage);

} // namespace QV
