/*
 * Sets up the convolution base for a relief effect: one of eight directional kernels is installed
 * with mid grey as the channel offset. The weights of each kernel sum to zero, so an evenly
 * coloured area comes out as plain mid grey and only edges stand out.
 */
#include "filters/engines/artistic/FilterEmboss.h"

namespace QV {

namespace {

// Each kernel is the previous one turned clockwise by one place.
constexpr int16_t kKernels[8][9] = {
    {1, 1, 1, 0, 0, 0, -1, -1, -1},
    {0, 1, 1, -1, 0, 1, -1, -1, 0},
    {-1, 0, 1, -1, 0, 1, -1, 0, 1},
    {-1, -1, 0, -1, 0, 1, 0, 1, 1},
    {-1, -1, -1, 0, 0, 0, 1, 1, 1},
    {0, -1, -1, 1, 0, -1, 1, 1, 0},
    {1, 0, -1, 1, 0, -1, 1, 0, -1},
    {1, 1, 0, 1, 0, -1, 0, -1, -1},
};

constexpr int32_t kMidGrey = 32768;
// Colour channels only: the mask plane stays.
constexpr int kChannelsOnly = 2;
constexpr int kUndivided = 0;

} // namespace

FilterEmboss::FilterEmboss() { install(0); }

const int16_t* FilterEmboss::kernelFor(int direction)
{
    if (direction < 0 || direction > 7)
        direction = 0;
    return kKernels[direction];
}

void FilterEmboss::install(int direction)
{
    setMatrix(1, 1, 1, 1, kChannelsOnly, kernelFor(direction), kUndivided, 0);
    offsetPerChannel = 1;
    channelOffsets.assign(4, kMidGrey);
    maskOffset = 0;
    invertResult = 0;
}

unsigned FilterEmboss::planesTouched() const
{
    return kernelMergeKind == kChannelsOnly ? CoveragePlane | SourceMaskPlane : EveryPlane;
}

// The base constructor has already installed direction 0; this replaces it. Assigning direction
// later does not change the kernel unless install is called again.
FilterEmbossWithData::FilterEmbossWithData(int d) : direction(d < 0 || d > 7 ? 0 : d) { install(direction); }

} // namespace QV
