/*
 * Replaces each pixel of a row with one picked at random up to radius rows and columns away, or
 * keeps its own colour when the pick is unusable. processBuffer moves a fresh generator to the
 * place in the sequence where its row begins, then scatterRow turns two draws a pixel into a
 * column and a row offset. Because the number of draws per pixel is fixed, the result does not
 * depend on the order in which rows run.
 */
#include "filters/engines/artistic/FilterDiffusion.h"

#include <cstddef>

#include "engine/tiles/CrtRand.h"
#include "engine/tiles/DrawModulo.h"

namespace QV {

void FilterDiffusion::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    // Picks reach radius rows up and down, but scatterRow rejects columns outside the row, so no
    // side margins are needed.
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
    // With 100 pixels a row, the third row skips 400 draws.
    random.discard(2 * static_cast<uint64_t>(count) * static_cast<uint64_t>(position.y - rect.top));
    scatterRow(random, radius, strideArg, count, coverage, channels, source, sourceMask, destination,
               destinationMask);
    return true;
}

void FilterDiffusion::scatterRow(FilterRandom& random, int r, int strideArg, int count, const uint16_t* coverage,
                                 int channels, uint16_t* const* source, const uint16_t* sourceMask,
                                 uint16_t* const* destination, uint16_t* destinationMask)
{
    if (count <= 0)
        return;
    // Radius 10 gives 21 possible offsets, -10..10 once r is subtracted.
    const DrawModulo n(2 * r + 1);
    // The draws come from eight generators a draw apart, each stepping
    // eight draws at a time: the same sequence, with no step waiting on
    // the one before.
    constexpr int kLanes = 8, kPixels = 64;
    uint32_t jumpA, jumpC;
    CrtRand::skipMap(kLanes, jumpA, jumpC);
    uint32_t lane[kLanes];
    {
        // The walk uses a copy of the state, so random itself does not move until the end of the
        // row. Lane 0 holds the state after one draw, lane 7 the state after eight.
        CrtRand walk(random.state());
        for (uint32_t& s : lane) {
            walk.next();
            s = walk.state();
        }
    }
    int draws[2 * kPixels];
    for (int first = 0; first < count; first += kPixels) {
        const int pixels = count - first < kPixels ? count - first : kPixels;
        // Draws are made in whole groups of eight: a last block of 5 pixels needs 10 and makes 16.
        // This still fits the array, and only the last block can be short, so no later pixel is
        // shifted.
        for (int k = 0; k < 2 * pixels; k += kLanes)
            for (int t = 0; t < kLanes; ++t) {
                draws[k + t] = static_cast<int>((lane[t] >> 16) & 0x7FFF);
                lane[t] = lane[t] * jumpA + jumpC;
            }
        auto sourceOf = [&](int j, ptrdiff_t& at) {
            const int x = first + j + n.of(draws[2 * j]) - r;
            // The column must be checked before coverage is read, as there is no side margin to
            // read from.
            if (x < 0 || x >= count)
                return false;
            at = static_cast<ptrdiff_t>(n.of(draws[2 * j + 1]) - r) * strideArg + x;
            return coverage[at] != 0;
        };
        if (channels == 3 && destinationMask && sourceMask) {
            const uint16_t *s0 = source[0], *s1 = source[1], *s2 = source[2];
            uint16_t *d0 = destination[0] + first, *d1 = destination[1] + first, *d2 = destination[2] + first;
            uint16_t* dm = destinationMask + first;
            for (int j = 0; j < pixels; ++j) {
                ptrdiff_t at;
                // Only the colour is written here; the destination mask keeps what it held.
                if (!sourceOf(j, at)) {
                    d0[j] = s0[first + j];
                    d1[j] = s1[first + j];
                    d2[j] = s2[first + j];
                    continue;
                }
                d0[j] = s0[at];
                d1[j] = s1[at];
                d2[j] = s2[at];
                dm[j] = sourceMask[at];
            }
            continue;
        }
        for (int j = 0; j < pixels; ++j) {
            ptrdiff_t at;
            if (!sourceOf(j, at)) {
                for (int c = 0; c < channels; ++c)
                    destination[c][first + j] = source[c][first + j];
                continue;
            }
            for (int c = 0; c < channels; ++c)
                destination[c][first + j] = source[c][at];
            if (destinationMask && sourceMask)
                destinationMask[first + j] = sourceMask[at];
        }
    }
    // Leaves the caller's generator just past this row's draws, ready for a next row.
    random.discard(2 * static_cast<uint64_t>(count));
}

FilterDiffusionWithData::FilterDiffusionWithData(int r)
{
    radius = r <= 1 ? 1 : r > 400 ? 400 : r;
}

} // namespace QV
