#include "filters/engines/artistic/FilterDiffusion.h"

#include <cstddef>

#include "engine/tiles/DrawModulo.h"

namespace QV {

void FilterDiffusion::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    top = bottom = radius;
    left = right = 0;
    linesPerCall = 1;
    mergeKind = 1;
}

bool FilterDiffusion::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                    uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                    uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    // A render draws one sequence from its start, two numbers a pixel, rows
    // from the rectangle's top: this row's draws begin after those of the
    // rows above it, whichever worker runs it.
    FilterRandom random;
    random.discard(2 * static_cast<uint64_t>(count) * static_cast<uint64_t>(position.y - rect.top));
    scatterRow(random, radius, strideArg, count, coverage, channels, source, sourceMask, destination,
               destinationMask);
    return true;
}

void FilterDiffusion::scatterRow(FilterRandom& random, int r, int strideArg, int count, const uint16_t* coverage,
                                 int channels, uint16_t* const* source, const uint16_t* sourceMask,
                                 uint16_t* const* destination, uint16_t* destinationMask)
{
    const DrawModulo n(2 * r + 1);
    for (int i = 0; i < count; ++i) {
        const int a = random.rand();
        const int b = random.rand();
        const int x = i + n.of(a) - r;
        if (x < 0 || x >= count)
            continue;
        const ptrdiff_t at = static_cast<ptrdiff_t>(n.of(b) - r) * strideArg + x;
        if (coverage[at] == 0)
            continue;
        for (int c = 0; c < channels; ++c)
            destination[c][i] = source[c][at];
        if (destinationMask && sourceMask)
            destinationMask[i] = sourceMask[at];
    }
}

FilterDiffusionWithData::FilterDiffusionWithData(int r)
{
    radius = r <= 1 ? 1 : r > 400 ? 400 : r;
}

} // namespace QV
