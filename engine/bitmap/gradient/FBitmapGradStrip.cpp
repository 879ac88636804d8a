// Strip mode: the ramp stretched along one direction of the node, served
// from 64x64 blocks computed once per change.
#include <algorithm>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/tiles/scale/ScaleRows.h"

namespace QV {

namespace {

constexpr int kStripSide = 64;
constexpr int kStripMaxLength = 65535;   // the scaled copy's widest row

// Rounds up, so a side of 65 takes 2 cells; a side of 0 or less takes none.
int stripCellCount(int side) { return side <= 0 ? 0 : (side + kStripSide - 1) / kStripSide; }

// Rounds toward negative infinity: -1 gives -1 and -65 gives -2. Plain division would turn -1 into
// 0 and place a window left of the node in cell 0.
int floorDiv64(int v) { return v >= 0 ? v / kStripSide : -((-v + kStripSide - 1) / kStripSide); }

} // namespace

void FBitmapGrad::freeStrip()
{
    // Swapping with an empty temporary also releases the storage, which clear() would keep. Once
    // stripCoverage is empty, stripIndices finds no valid block.
    std::vector<PixBlkList>().swap(stripChannels);
    std::vector<PixBlk16>().swap(stripCoverage);
}

// The old blocks go first, so a false return leaves the strip empty and stripBlocks then hands out
// zero blocks.
bool FBitmapGrad::buildStrip()
{
    freeStrip();
    rebuildRows();
    if (!rowsReady())
        return false;
    const int o = rampMode & kStripOrientation;
    const int w = width, h = height;
    const int cw = stripCellCount(w), ch = stripCellCount(h);
    // Diagonals run over width plus height, added as long long so the sum cannot overflow before
    // the length check. A 300 by 200 node in orientation 1 gives 500 entries and 5 + 4 = 9 blocks.
    const long long r64 = o == 0 ? w : o == 2 ? h : static_cast<long long>(w) + h;
    const int count = o == 0 ? cw : o == 2 ? ch : cw + ch;
    if (r64 <= 0 || r64 > kStripMaxLength || count <= 0)
        return false;
    const int R = static_cast<int>(r64), N = rampLength, C = rampChannels;

    // The one-row copy, reversed as the flags say.
    const bool reverse = o == 3 ? !(rampMode & kStripReverse) : (rampMode & kStripReverse) != 0;
    // Working copies, so the reversal leaves channelRows and coverageRow as they are.
    std::vector<uint16_t> src(channelRows), srcMask(coverageRow);
    if (reverse) {
        // The channels lie one after another, N entries each. Each is reversed within its own
        // range, as reversing the whole vector would also swap the channels.
        for (int k = 0; k < C; ++k)
            std::reverse(src.begin() + static_cast<long>(k) * N, src.begin() + static_cast<long>(k + 1) * N);
        std::reverse(srcMask.begin(), srcMask.end());
    }
    // Stretched as the scaled copy does it: colours weighted by a shown,
    // non-uniform mask; a shown mask of 0 everywhere leaves nothing.
    const bool hasMask = ramp->mask != nullptr;
    const bool shown = hasMask && ramp->mask->visible;
    const bool maskUniform = std::all_of(srcMask.begin(), srcMask.end(), [&](uint16_t v) { return v == srcMask[0]; });
    std::vector<uint16_t> out(static_cast<size_t>(R) * static_cast<size_t>(C), 0);
    // Without a mask the coverage is full; a uniform mask needs no scaling, so its value is set
    // here. Only a varying mask is overwritten by scaleRow.
    std::vector<uint16_t> outMask(static_cast<size_t>(R), hasMask ? srcMask[0] : 0xFFFF);
    if (!(shown && maskUniform && srcMask[0] == 0)) {
        std::vector<uint16_t*> in(static_cast<size_t>(C)), to(static_cast<size_t>(C));
        for (int k = 0; k < C; ++k) {
            in[static_cast<size_t>(k)] = src.data() + static_cast<size_t>(k) * static_cast<size_t>(N);
            to[static_cast<size_t>(k)] = out.data() + static_cast<size_t>(k) * static_cast<size_t>(R);
        }
        const bool maskRow = hasMask && !maskUniform;
        ScaleRowSet inSet{in.data(), C, maskRow ? srcMask.data() : nullptr, maskRow && shown};
        ScaleRowSet outSet{to.data(), C, maskRow ? outMask.data() : nullptr, maskRow && shown};
        ScaleTable across;
        across.build(R, N);
        scaleRow(across, inSet, N, outSet, R);
    }

    stripChannels.resize(static_cast<size_t>(count));
    stripCoverage.assign(static_cast<size_t>(count), PixBlk16(0));
    std::vector<std::vector<uint16_t*>> chan(static_cast<size_t>(count));
    std::vector<uint16_t*> cov(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b) {
        // The list gets all its C blocks before a pointer into it is taken, so no later add can
        // disturb one.
        for (int k = 0; k < C; ++k)
            stripChannels[static_cast<size_t>(b)].add(PixBlk16(0));
        for (int k = 0; k < C; ++k)
            chan[static_cast<size_t>(b)].push_back(stripChannels[static_cast<size_t>(b)].at(k).writableDataExpanded());
        cov[static_cast<size_t>(b)] = stripCoverage[static_cast<size_t>(b)].writableDataExpanded();
    }
    // Writes entry p of the stretched ramp, all channels and coverage, at column c and row r of
    // block b.
    const auto put = [&](int b, int c, int r, int p) {
        if (b < 0 || b >= count)
            return;
        const int at = r * kStripSide + c;
        for (int k = 0; k < C; ++k)
            chan[static_cast<size_t>(b)][static_cast<size_t>(k)][at] = out[static_cast<size_t>(k) * R + p];
        cov[static_cast<size_t>(b)][at] = outMask[static_cast<size_t>(p)];
    };
    // Orientation 3 counts entries from the bottom of the first cell row.
    const int h0 = h - kStripSide * (ch - 1);
    for (int p = 0; p < R; ++p) {
        const int b = p / kStripSide, q = p % kStripSide;
        for (int i = 0; i < kStripSide; ++i) {
            if (o == 0)
                put(b, q, i, p);
            else if (o == 2)
                put(b, i, q, p);
            else {
                // Block, column and row together fix the entry: d + i in orientation 1, d + h0 - i
                // in orientation 3. In orientation 1, entry 70 lands in row 0 at d = 70, block 1
                // column 6, and in row 10 at d = 60, block 0 column 60. A negative d lies before
                // the first block.
                const int d = o == 1 ? p - i : p - h0 + i;
                if (d >= 0)
                    put(d / kStripSide, d % kStripSide, i, p);
            }
        }
    }
    // Must follow the last put, which writes through pointers taken before the blocks are
    // compacted.
    for (int b = 0; b < count; ++b) {
        for (int k = 0; k < C; ++k)
            stripChannels[static_cast<size_t>(b)].at(k).compact();
        stripCoverage[static_cast<size_t>(b)].compact();
    }
    return true;
}

// Finds the blocks under a 64x64 window at origin, in the order own cell, right, lower, diagonal;
// -1 means nothing to copy. In orientation 1 an origin of (70, 10) gives 1, 2, 2, 3.
void FBitmapGrad::stripIndices(const Point& origin, int indices[4]) const
{
    const int o = rampMode & kStripOrientation;
    const int tx = floorDiv64(origin.x), ty = floorDiv64(origin.y);
    int cell, right, lower, diagonal;
    switch (o) {
    case 0: cell = tx, right = tx + 1, lower = tx, diagonal = tx + 1; break;
    case 1: cell = tx + ty, right = cell + 1, lower = cell + 1, diagonal = cell + 2; break;
    case 2: cell = ty, right = ty, lower = ty + 1, diagonal = ty + 1; break;
    default: {
        // Block 0 is the bottom left cell. A step right adds 1 and a step down takes 1 away, so
        // the diagonal neighbour shares the cell's own block.
        const int k = stripCellCount(height) - 1 + tx - ty;
        cell = k, right = k + 1, lower = k - 1, diagonal = k;
        break;
    }
    }
    // An aligned window does not reach into the next cell on that axis. The test also holds for
    // negative multiples of 64.
    const bool alignedX = origin.x % kStripSide == 0, alignedY = origin.y % kStripSide == 0;
    indices[0] = cell;
    indices[1] = alignedX ? -1 : right;
    indices[2] = alignedY ? -1 : lower;
    indices[3] = alignedX || alignedY ? -1 : diagonal;
    const int count = static_cast<int>(stripCoverage.size());
    // Only the block number is checked, not whether the cell lies inside the node.
    for (int i = 0; i < 4; ++i)
        if (indices[i] < 0 || indices[i] >= count)
            indices[i] = -1;
}

void FBitmapGrad::stripBlocks(PixBlkList* channelsOut, PixBlk16* coverageOut, const Point& origin) const
{
    int indices[4];
    stripIndices(origin, indices);
    const int cellX = floorDiv64(origin.x) * kStripSide, cellY = floorDiv64(origin.y) * kStripSide;
    // Window origin relative to each cell, in the order of indices: x = 70 gives 6 for its own
    // cell and -58 for the right one.
    const int dxs[4] = {origin.x - cellX, origin.x - cellX - kStripSide, origin.x - cellX,
                        origin.x - cellX - kStripSide};
    const int dys[4] = {origin.y - cellY, origin.y - cellY, origin.y - cellY - kStripSide,
                        origin.y - cellY - kStripSide};
    // With both axes aligned stripIndices leaves only entry 0, so the assignments below run for
    // one block at most and cannot overwrite each other.
    const bool exact = dxs[0] == 0 && dys[0] == 0;
    if (channelsOut) {
        // Starts from zero blocks, so parts of the window without a strip block stay 0.
        channelsOut->empty();
        for (int k = 0; k < rampChannels; ++k)
            channelsOut->add(PixBlk16(0));
    }
    if (coverageOut)
        *coverageOut = PixBlk16(0);
    for (int i = 0; i < 4; ++i) {
        if (indices[i] < 0)
            continue;
        const size_t b = static_cast<size_t>(indices[i]);
        if (channelsOut)
            for (int k = 0; k < rampChannels; ++k) {
                if (exact)
                    channelsOut->at(k) = stripChannels[b].at(k);   // shared, not copied
                else
                    PixBlk16::copyShifted(stripChannels[b].at(k), channelsOut->at(k), dxs[i], dys[i]);
            }
        if (coverageOut) {
            if (exact)
                *coverageOut = stripCoverage[b];
            else
                PixBlk16::copyShifted(stripCoverage[b], *coverageOut, dxs[i], dys[i]);
        }
    }
}

} // namespace QV
