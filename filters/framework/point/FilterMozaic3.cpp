/*
 * Cuts a block into cells by two lists of borders and fills each cell with a mean, for the
 * channels and then for the mask. processBlock derives the borders from the column and row counts,
 * and mosaicCells does the averaging for any borders it is given.
 */
#include "filters/framework/point/FilterMozaic3.h"

#include <memory>
#include <vector>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

int clampCount(int v) { return v < 1 ? 1 : v > 64 ? 64 : v; }

// Fills each cell with the mean over the pixels the weight marks (all
// pixels when weight is null); a cell without such pixels stays.
void averageCells(uint16_t* plane, const uint16_t* weight, const int* xb, int columns, const int* yb, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // 64 bits hold the sum, since 4096 samples of 0xFFFF come close to the 32-bit limit.
            uint64_t sum = 0, n = 0;
            for (int y = yb[r]; y < yb[r + 1]; ++y)
                for (int x = xb[c]; x < xb[c + 1]; ++x)
                    if (!weight || weight[y * 64 + x] != 0) {
                        sum += plane[y * 64 + x];
                        ++n;
                    }
            // Avoids dividing by zero and leaves a wholly unselected cell as it was.
            if (n == 0)
                continue;
            const uint16_t mean = static_cast<uint16_t>(sum / n);
            // The mean goes to the whole cell, including pixels that did not count towards it.
            for (int y = yb[r]; y < yb[r + 1]; ++y)
                for (int x = xb[c]; x < xb[c + 1]; ++x)
                    plane[y * 64 + x] = mean;
        }
}

} // namespace

void mosaicCells(PixBlkList& channels, PixBlk16& mask, const PixBlk16& coverage, const int* xb, int columns,
                 const int* yb, int rows)
{
    // Scratch space for the mask's samples; the weight handed to averageCells is w.
    uint16_t weight[64 * 64];
    uint16_t covScratch[64 * 64];
    const uint16_t* cov = coverage.samples(covScratch);
    const uint16_t* m = mask.samples(weight);
    // With mask and coverage both uniformly full, each weight would be 1, so null gives the same
    // mean without the test.
    bool weighted = !mask.isUniform() || !coverage.isUniform() || mask.fill != 0xFFFF || coverage.fill != 0xFFFF;
    std::vector<uint16_t> w(64 * 64);
    // The weights are copied out before the mask itself is averaged below. They are 0 or 1, so a
    // faintly selected pixel counts as much as a full one.
    for (int i = 0; i < 64 * 64; ++i)
        w[i] = m[i] != 0 && cov[i] != 0 ? 1 : 0;
    for (int c = 0; c < channels.length(); ++c)
        averageCells(channels.at(c).writableDataExpanded(), weighted ? w.data() : nullptr, xb, columns, yb, rows);
    // The mask is averaged over covered pixels only, so its cells match the colour cells.
    averageCells(mask.writableDataExpanded(), cov, xb, columns, yb, rows);
    for (int c = 0; c < channels.length(); ++c)
        channels.at(c).compact();
    mask.compact();
}

Pinsel::FilterMozaic3::FilterMozaic3(int c, int r) : columns(clampCount(c)), rows(clampCount(r)) {}

Pinsel::FilterMozaic3* Pinsel::FilterMozaic3::read(ARCBase& body)
{
    const int32_t c = readI32(body);
    const int32_t r = readI32(body);
    if (c < 1 || c > 64 || r < 1 || r > 64)
        throwError(ErrStream);
    std::unique_ptr<FilterMozaic3> f(new FilterMozaic3(c, r));
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterMozaic3::writeFields(ARCBase& ar)
{
    writeI32(ar, columns);
    writeI32(ar, rows);
    writeEndMarker(ar);
}

int Pinsel::FilterMozaic3::processBlock(Pinsel*, const Point&, PixBlkList& channels, PixBlk16& mask,
                                        PixBlk16& coverage)
{
    // Clamped again because the fields are public and may have changed since construction; the
    // border arrays hold 65 entries.
    const int c = clampCount(columns), r = clampCount(rows);
    int xb[65], yb[65];
    // Multiplying before dividing spreads the remainder: 3 columns give 0, 21, 42, 64.
    for (int k = 0; k <= c; ++k)
        xb[k] = 64 * k / c;
    for (int k = 0; k <= r; ++k)
        yb[k] = 64 * k / r;
    mosaicCells(channels, mask, coverage, xb, c, yb, r);
    return 1;
}

} // namespace QV
