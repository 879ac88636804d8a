// Writing the frame's planes back: each block rotated back (mirror first),
// merged through the coverage with the run's merge kind and put into the
// target with its undo. The rotation and the merge run on every worker;
// the blocks are read and put here, in block order.
#include <cstring>

#include "engine/bitmap/merge/NodeWindows.h"
#include "filters/framework/FilterBuffFrame.h"
#include "filters/framework/FilterMerge.h"
#include "filters/framework/FilterPixBlk.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

using namespace windows;

namespace {

bool mergeTouchesMask(int kind)
{
    return kind == MergeWithMask || kind == MergeMaskOnly || kind == MergeByMask || kind == MergeOver;
}

// Kinds whose merge leaves a block as it was when the processed channels
// and mask equal the original's: each sample of the mask goes to a blend
// of itself with itself, and the channels likewise (or are replaced by
// equal ones). The layered kind grows the mask, so it is not among them.
bool maskMergeKeeps(int kind) { return kind == MergeWithMask || kind == MergeMaskOnly || kind == MergeByMask; }

// Whether some sample of the mask is selected: with none, the mask merge
// empties the channels.
bool anySelected(const PixBlk16& mask)
{
    if (mask.isUniform())
        return mask.fill != 0;
    const uint16_t* p = mask.data();
    for (int i = 0; i < 64 * 64; ++i)
        if (p[i] != 0)
            return true;
    return false;
}

// Whether the 64 rows of 64 samples from p hold v alone; each row is
// checked whole, without a branch per sample.
bool rowsHold(const uint16_t* p, int stride, uint16_t v)
{
    for (int b = 0; b < 64; ++b) {
        const uint16_t* row = p + static_cast<size_t>(b) * stride;
        uint16_t other = 0;
        for (int a = 0; a < 64; ++a)
            other |= static_cast<uint16_t>(row[a] ^ v);
        if (other)
            return false;
    }
    return true;
}

bool sameSamples(const PixBlk16& a, const PixBlk16& b)
{
    if (a.isUniform() && b.isUniform())
        return a.fill == b.fill;
    if (a.hasBlock() && a.data() == b.data())
        return true;
    uint16_t sa[64 * 64], sb[64 * 64];
    return std::memcmp(a.samples(sa), b.samples(sb), sizeof sa) == 0;
}

} // namespace

void Pinsel::FilterBuff::Frame::setRange(int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    rangeFirstColumn_ = firstColumn;
    rangeLastColumn_ = lastColumn;
    rangeFirstRow_ = firstRow;
    rangeLastRow_ = lastRow;
}

void Pinsel::FilterBuff::Frame::keepOriginals(bool on)
{
    keepOriginals_ = on;
    originals_.clear();
    if (on)
        originals_.resize(static_cast<size_t>(blocksWide_) * static_cast<size_t>(blocksHigh_));
}

void Pinsel::FilterBuff::Frame::writeBackRow(int bufferRow, int orientedRow) { writeBackRows(bufferRow, orientedRow, 1); }

void Pinsel::FilterBuff::Frame::writeBackRows(int firstBufferRow, int firstOrientedRow, int rowCount)
{
    std::vector<BlockAt> blocks;
    for (int r = 0; r < rowCount; ++r)
        for (int bc = 0; bc < blocksWide_; ++bc)
            blocks.push_back({firstBufferRow + r, firstOrientedRow + r, bc});
    writeBack(blocks);
}

void Pinsel::FilterBuff::Frame::writeBackBlocks(int bufferRow, int orientedRow, const std::vector<int>& bufferColumns)
{
    std::vector<BlockAt> blocks;
    for (int bc : bufferColumns)
        blocks.push_back({bufferRow, orientedRow, bc});
    writeBack(blocks);
}

void Pinsel::FilterBuff::Frame::writeBack(const std::vector<BlockAt>& blocks)
{
    const int kind = f_.mergeKind;
    const bool touchesMask = M_ && mergeTouchesMask(kind);
    struct Out {
        int row = 0, column = 0;
        Point origin;
        Original* kept = nullptr;
        PixBlkList original;
        PixBlk16 mask{0xFFFF};
        bool written = false;   // an earlier write of this pass is in the target
        bool write = false;
    };
    std::vector<Out> outs;
    outs.reserve(blocks.size());
    for (const BlockAt& at : blocks) {
        const int orientedRow = at.orientedRow, bufferRow = at.bufferRow, bc = at.column;
        if (orientedRow < 0 || orientedRow * 64 >= orientedH_ || orientedRow < rangeFirstRow_ ||
            orientedRow > rangeLastRow_)
            continue;
        const int u = firstColumn_ + bc;
        if (bc < 0 || bc >= blocksWide_ || u < rangeFirstColumn_ || u > rangeLastColumn_ || u < 0 ||
            u * 64 >= orientedW_)
            continue;
        const Point o = targetBlockOf(u, orientedRow);
        if (!reaches(*T_, o))
            continue;
        Out out;
        out.row = bufferRow;
        out.column = bc;
        out.origin = o;
        if (keepOriginals_)
            out.kept = &originals_[static_cast<size_t>(bufferRow) * blocksWide_ + bc];
        if (out.kept && out.kept->kept) {
            out.original = out.kept->channels;
            out.mask = out.kept->mask;
            out.written = true;
        } else {
            blocksAt(*T_, out.original, o);
            if (M_)
                blockAt(*M_, out.mask, coverageOrigin(T_, M_, o), 0);
        }
        outs.push_back(out);
    }
    ParallelRows::run(static_cast<int>(outs.size()), 1, [&](int first, int last) {
        PixBlkList processed;
        PixBlk16 cov(0), processedMask(0);
        for (int i = first; i <= last; ++i) {
            Out& out = outs[static_cast<size_t>(i)];
            const size_t base = static_cast<size_t>(out.row) * 64 * stride_ + static_cast<size_t>(out.column) * 64;
            auto copyOut = [&](PixBlk16& blk, const uint16_t* src) {
                // Every sample is replaced: a shared block is let go rather
                // than copied first, and a new block is not filled first;
                // the flag stays what the copy (or the expansion) would
                // have left.
                uint16_t* d;
                if (blk.hasBlock() && blk.refCount() > 1) {
                    const uint8_t changed = blk.changed;
                    blk = PixBlk16(blk.fill);
                    blk.allocData();
                    d = blk.data();
                    blk.changed = changed;
                } else if (blk.isUniform()) {
                    blk.allocData();
                    d = blk.data();
                    blk.changed = 1;
                } else {
                    d = blk.writableDataExpanded();
                }
                if ((f_.orientation & 3) == 0) {
                    for (int b = 0; b < 64; ++b)
                        std::memcpy(d + b * 64, src + base + static_cast<size_t>(b) * stride_, 64 * sizeof(uint16_t));
                    blk.compact();
                    return;
                }
                for (int b = 0; b < 64; ++b) {
                    const uint16_t* row = src + base + static_cast<size_t>(b) * stride_;
                    for (int a = 0; a < 64; ++a) {
                        int x, y;
                        pixelInBlock(a, b, x, y);
                        d[y * 64 + x] = row[a];
                    }
                }
                blk.compact();
            };
            const bool straight = (f_.orientation & 3) == 0;
            // The coverage and the processed mask: uniform samples always
            // give a uniform block, whatever the scratch block held before,
            // so an empty coverage is skipped on every worker alike.
            auto loadScratch = [&](PixBlk16& blk, const uint16_t* src) {
                if (!straight) {
                    blk.writableDataExpanded();
                    blk.changed = 1;
                    copyOut(blk, src);
                    return;
                }
                const uint16_t* p = src + base;
                const uint16_t v = p[0];
                const bool uniform = rowsHold(p, stride_, v);
                if (uniform) {
                    blk.freeData();
                    blk.fill = v;
                    blk.changed = 0;
                    return;
                }
                if (blk.isUniform())
                    blk.allocData();
                uint16_t* d = blk.writableDataExpanded();
                for (int b = 0; b < 64; ++b)
                    std::memcpy(d + b * 64, p + static_cast<size_t>(b) * stride_, 64 * sizeof(uint16_t));
                blk.changed = 0;
            };
            // A tile kept in place of an unfilled plane, as loadScratch
            // would have read the plane it stands for.
            auto takeKept = [&](PixBlk16& blk, const PixBlk16& kept) {
                const uint16_t v = kept.isUniform() ? kept.fill : kept.data()[0];
                if (kept.isUniform() || rowsHold(kept.data(), 64, v)) {
                    blk.freeData();
                    blk.fill = v;
                    blk.changed = 0;
                    return;
                }
                const uint16_t fill = blk.fill;
                blk = kept;
                blk.fill = fill;
                blk.changed = 0;
            };
            // The tile of the same channel two blocks on is asked for while
            // this one is compared (the tiles are scattered).
            auto planeHolds = [&](const uint16_t* src, const PixBlk16& blk, const uint16_t* next) {
                const uint16_t* p = src + base;
                if (blk.isUniform())
                    return rowsHold(p, stride_, blk.fill);
                for (int b = 0; b < 64; ++b) {
                    if (next) {
                        __builtin_prefetch(next + b * 64);
                        __builtin_prefetch(next + b * 64 + 32);
                    }
                    if (std::memcmp(p + static_cast<size_t>(b) * stride_, blk.data() + b * 64, 64 * sizeof(uint16_t)))
                        return false;
                }
                return true;
            };
            const Out* after = i + 2 <= last ? &outs[static_cast<size_t>(i) + 2] : nullptr;
            auto nextTile = [&](int c) -> const uint16_t* {
                if (!after || c >= after->original.length() || !after->original.at(c).hasBlock())
                    return nullptr;
                return after->original.at(c).data();
            };
            // A block written before goes back to its original where the
            // result now leaves it alone.
            out.write = out.written;
            const Unfilled& kept = unfilled(out.row, out.column);
            if (kept.coverageKept)
                takeKept(cov, kept.coverage);
            else
                loadScratch(cov, coverage());
            if (isEmpty(cov))
                continue;
            if (straight && (!touchesMask || maskMergeKeeps(kind))) {
                // Nothing to merge when every channel (and the mask the
                // merge takes) still holds the original's samples: compare
                // in place, build no blocks.
                bool same = true;
                for (int c = 0; c < channels_ && c < out.original.length() && same; ++c)
                    same = planeHolds(destination(c), out.original.at(c), nextTile(c));
                if (same && touchesMask)
                    same = (kept.maskKept ? sameSamples(kept.mask, out.mask)
                                          : planeHolds(destinationMask(), out.mask, nullptr)) &&
                           (kind != MergeWithMask || anySelected(out.mask));
                if (same)
                    continue;
            }
            processed = out.original;
            bool changed = false;
            for (int c = 0; c < channels_ && c < processed.length(); ++c) {
                copyOut(processed.at(c), destination(c));
                changed = changed || !sameSamples(processed.at(c), out.original.at(c));
            }
            if (kept.maskKept)
                takeKept(processedMask, kept.mask);
            else
                loadScratch(processedMask, destinationMask());
            if (!changed && !touchesMask)
                continue;
            // The merge works on copies: a kept original stays as it was.
            PixBlkList merged = out.original;
            PixBlk16 mask = out.mask;
            if (!mergeFilterBlock(kind, merged, processed, M_ != nullptr, mask, processedMask, cov))
                continue;
            for (int c = 0; c < merged.length(); ++c)
                merged.at(c).compact();
            if (touchesMask)
                mask.compact();
            if (out.kept && !out.kept->kept) {
                out.kept->channels = out.original;
                out.kept->mask = out.mask;
                out.kept->kept = true;
            }
            out.original = merged;
            out.mask = mask;
            out.write = true;
        }
        processed.empty();
    });
    for (Out& out : outs) {
        if (!out.write)
            continue;
        T_->putBlockFromList(out.original, out.origin, true);
        if (touchesMask)
            M_->putBlock(out.mask, coverageOrigin(T_, M_, out.origin), true);
    }
}

void Pinsel::FilterBuff::Frame::flushMarked(FBitmap::Cache& cache)
{
    for (int row = 0; row < blocksHigh_ && row < cache.rows(); ++row) {
        std::vector<int> columns;
        for (int col = 0; col < blocksWide_ && col < cache.columns(); ++col)
            if (cache.testTile(Point(col, row))) {
                columns.push_back(col);
                cache.markTile(Point(col, row), false);
            }
        if (!columns.empty())
            writeBackBlocks(row, firstRow_ + row, columns);
    }
}

} // namespace QV
