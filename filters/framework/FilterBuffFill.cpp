// Moving pixels from the target into the frame's planes, rotated on the way
// in, and the planes' move-up.
#include <algorithm>
#include <cstring>

#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlkList.h"
#include "filters/framework/FilterBuffFrame.h"
#include "filters/framework/FilterPixBlk.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

using namespace windows;

// Rounds the target up to whole 64-pixel blocks, so a width of 100 gives 128. Odd orientations
// exchange the axes, so the oriented width then comes from the padded height.
Pinsel::FilterBuff::Frame::Frame(FilterBuff& filter, Pinsel*, FBitmap* target, FBitmap* activeMask,
                                 const Array<FBitmap*>& coverage)
    : f_(filter), T_(target), M_(activeMask), cov_(coverage)
{
    paddedW_ = (target->width + 63) / 64 * 64;
    paddedH_ = (target->height + 63) / 64 * 64;
    const bool odd = (filter.orientation & 1) != 0;
    orientedW_ = odd ? paddedH_ : paddedW_;
    orientedH_ = odd ? paddedW_ : paddedH_;
}

// Undoes toOriented. With a padded height of 128 and orientation 1, target pixel (5, 10) becomes
// (117, 5), and (117, 5) comes back here as (5, 128 - 1 - 117) = (5, 10).
Point Pinsel::FilterBuff::Frame::toTarget(const Point& p) const
{
    // The quarter turn is the only orientation that is not its own inverse.
    if ((f_.orientation & 3) == 1)
        return Point(p.y, paddedH_ - 1 - p.x);
    return toOriented(p);
}

// Mirrors against the padded height, not the real one, so that block edges land on block edges:
// with 128, rows 0 to 63 map to 127 down to 64, exactly one block. Mirroring at an unaligned
// height would spread an oriented block over two target blocks.
Point Pinsel::FilterBuff::Frame::toOriented(const Point& p) const
{
    switch (f_.orientation & 3) {
    case 1:
        return Point(paddedH_ - 1 - p.y, p.x);
    case 2:
        return Point(p.x, paddedH_ - 1 - p.y);
    case 3:
        return Point(p.y, p.x);
    default:
        return p;
    }
}

Point Pinsel::FilterBuff::Frame::targetBlockOf(int u, int v) const
{
    // The oriented block's first pixel may land on another corner of the target block, so the
    // result is rounded down to the block origin. With orientation 2 and a padded height of 128,
    // block (0, 0) gives (0, 127) and so origin (0, 64).
    const Point p = toTarget(Point(u * 64, v * 64));
    return Point(floor64(p.x) * 64, floor64(p.y) * 64);
}

void Pinsel::FilterBuff::Frame::pixelInBlock(int a, int b, int& x, int& y) const
{
    // The in-block part of toTarget: a is the column and b the row in the oriented block, x and y
    // the offsets in the target block. 63 - a and 63 - b suffice for the mirror because the padded
    // height is a multiple of 64. The cases must stay in step with toTarget.
    switch (f_.orientation & 3) {
    case 1:
        x = b;
        y = 63 - a;
        return;
    case 2:
        x = a;
        y = 63 - b;
        return;
    case 3:
        x = b;
        y = a;
        return;
    default:
        x = a;
        y = b;
    }
}

// Sets the buffer's geometry and gets one allocation for all planes, then asks the filter for its
// fill and outside values. fillRows relies on all of this, so it has to come first.
void Pinsel::FilterBuff::Frame::allocate(int channels, int blocksWide, int blocksHigh, int firstColumn, int firstRow)
{
    channels_ = channels;
    blocksWide_ = blocksWide;
    blocksHigh_ = blocksHigh;
    firstColumn_ = firstColumn;
    firstRow_ = firstRow;
    stride_ = blocksWide * 64;
    // Widened before multiplying, so that a large whole-image buffer does not overflow int.
    planeSize_ = static_cast<size_t>(stride_) * static_cast<size_t>(blocksHigh) * 64;
    // Coverage and two masks, then a source and a destination per channel, then the unmodulated
    // coverage for edge modes: 3 channels take 9 planes, or 10 with an edge mode.
    planeCount_ = 3 + 2 * channels + (f_.edgeMode != 0 ? 1 : 0);
    // Not cleared: the fill writes every sample of a block row before the
    // engine or the write-back reads it.
    planes_.reset(new uint16_t[planeSize_ * static_cast<size_t>(planeCount_)]);
    unfilled_.assign(static_cast<size_t>(blocksWide) * static_cast<size_t>(blocksHigh), Unfilled());
    fillValues_.clear();
    fillMask_ = 0;
    fillGiven_ = f_.initialFill(T_, M_, fillValues_, fillMask_);
    outsideValues_.clear();
    outsideMask_ = 0;
    outsideGiven_ = f_.outsideValue(outsideValues_, outsideMask_);
}

// Takes oriented pixels, not target pixels. Until this is called, no block counts as written by
// the engine.
void Pinsel::FilterBuff::Frame::setWrittenByEngine(const Rect& r)
{
    writtenByEngine_ = r;
    engineWrites_ = true;
}

void Pinsel::FilterBuff::Frame::fillRow(int bufferRow, int orientedRow) { fillRows(bufferRow, orientedRow, 1); }

// Works in two passes: the first reads each block's tiles from the target one after another and
// notes how the block is to be copied, the second copies them into the planes in parallel without
// going back to the nodes.
void Pinsel::FilterBuff::Frame::fillRows(int firstBufferRow, int firstOrientedRow, int rowCount)
{
    // The blocks are read here; rotating them into the planes runs on every
    // worker, one block per chunk, all rows in one run.
    struct In {
        Point origin;
        PixBlk16 coverage{0};
        PixBlk16 mask{0};
        PixBlkList blocks;
        int bufferRow = 0, column = 0;
        bool inside = false;
        bool engineWrites = false;   // the engine writes every destination sample
        bool straight = false;       // unturned and wholly on the target
    };
    std::vector<In> ins(static_cast<size_t>(blocksWide_) * static_cast<size_t>(rowCount > 0 ? rowCount : 0));
    // Blocks are numbered row by row: with 3 blocks across, i = 5 is column 2 of the second row.
    for (size_t i = 0; i < ins.size(); ++i) {
        In& in = ins[i];
        const int bc = static_cast<int>(i % static_cast<size_t>(blocksWide_));
        const int orientedRow = firstOrientedRow + static_cast<int>(i / static_cast<size_t>(blocksWide_));
        in.bufferRow = firstBufferRow + static_cast<int>(i / static_cast<size_t>(blocksWide_));
        in.column = bc;
        const int u = firstColumn_ + bc;
        // Only blocks wholly inside the inclusive rectangle count: with right = 127 column 1
        // qualifies, with right = 126 it does not, as its last pixel would never be written.
        in.engineWrites = engineWrites_ && u * 64 >= writtenByEngine_.left && u * 64 + 63 <= writtenByEngine_.right &&
                          orientedRow * 64 >= writtenByEngine_.top && orientedRow * 64 + 63 <= writtenByEngine_.bottom;
        const Point o = targetBlockOf(u, orientedRow);
        in.origin = o;
        // Margins can put buffer blocks beyond the padded target; these get zero coverage, empty
        // channels and a zero mask.
        in.inside = u >= 0 && orientedRow >= 0 && u * 64 < orientedW_ && orientedRow * 64 < orientedH_;
        if (!in.inside || !coverageProduct(T_, cov_, o, in.coverage))
            in.coverage.fillValue(0);
        if (in.inside)
            blocksAt(*T_, in.blocks, o);
        else
            in.blocks.fillEmpty(channels_);
        // Starts fully selected, so a target without a mask reads as selected throughout.
        in.mask.fillValue(0xFFFF);
        if (T_->mask)
            blockAt(*T_->mask, in.mask, coverageOrigin(T_, T_->mask, o), 0);
        if (!in.inside)
            in.mask.fillValue(0);
        // Such a block can be copied row by row with no edge test per pixel. At a target width of
        // 100 the block at x = 64 has only 36 valid columns and does not qualify.
        in.straight = (f_.orientation & 3) == 0 && o.x >= 0 && o.y >= 0 && T_->width - o.x >= 64 &&
                      T_->height - o.y >= 64;
        // Planes the engine leaves alone keep their tile for the write-back
        // (only where the plane would hold the tile's samples as they are).
        Unfilled& kept = unfilled(in.bufferRow, bc);
        // An edge mode needs the coverage in its plane for the modulation, and a given fill
        // replaces the destination mask, so in either case the tile could not stand in for the
        // plane.
        const bool keep = in.straight && f_.edgeMode == 0 && !fillGiven_;
        kept.coverageKept = keep && !(planesTouched_ & FilterBuff::CoveragePlane);
        kept.maskKept = keep && !(planesTouched_ & FilterBuff::DestinationMaskPlane);
        // A block that keeps nothing gets an empty tile here, which also drops the one left by the
        // slot's previous fill.
        kept.coverage = kept.coverageKept ? in.coverage : PixBlk16(0);
        kept.mask = kept.maskKept ? in.mask : PixBlk16(0);
        // Held past the fill: counted, never borrowed.
        kept.coverage.own();
        kept.mask.own();
    }
    const bool raw = f_.edgeMode != 0;
    const bool sourceMaskTouched = (planesTouched_ & FilterBuff::SourceMaskPlane) != 0;
    // Each chunk writes only its own block's samples, so the workers need no locking between them.
    ParallelRows::run(static_cast<int>(ins.size()), 1, [&](int firstBlock, int lastBlock) {
        uint16_t scratch[64 * 64];
        for (int i = firstBlock; i <= lastBlock; ++i) {
            const In& in = ins[static_cast<size_t>(i)];
            const Point o = in.origin;
            // Index of the block's first sample in any plane: with a stride of 192, block row 1
            // and column 2 give 64 * 192 + 128 = 12416.
            const size_t base =
                static_cast<size_t>(in.bufferRow) * 64 * stride_ + static_cast<size_t>(in.column) * 64;
            // Samples of a block past the target's edge read as empty, or as
            // the engine's outside value.
            const int validW = T_->width - o.x, validH = T_->height - o.y;
            const bool partial = o.x < 0 || o.y < 0 || validW < 64 || validH < 64;
            const bool straight = in.straight;
            // A plane's rows straight from the block, and into the matching
            // destination plane in the same pass while they are in cache
            // (either may be left out).
            auto straightIn = [&](const PixBlk16& blk, uint16_t* dst, uint16_t* copy, const uint16_t* next) {
                if (!dst && !copy)
                    return;
                // When only the copy is wanted it becomes the main target, so the loops below need
                // to test just the second pointer.
                if (!dst) {
                    dst = copy;
                    copy = nullptr;
                }
                if (blk.isUniform()) {
                    for (int b = 0; b < 64; ++b) {
                        const size_t at = base + static_cast<size_t>(b) * stride_;
                        std::fill(dst + at, dst + at + 64, blk.fill);
                        if (copy)
                            std::fill(copy + at, copy + at + 64, blk.fill);
                    }
                    return;
                }
                const uint16_t* s = blk.data();
                for (int b = 0; b < 64; ++b) {
                    const size_t at = base + static_cast<size_t>(b) * stride_;
                    if (next) {
                        __builtin_prefetch(next + b * 64);
                        __builtin_prefetch(next + b * 64 + 32);
                    }
                    std::memcpy(dst + at, s + b * 64, 64 * sizeof(uint16_t));
                    if (copy)
                        std::memcpy(copy + at, s + b * 64, 64 * sizeof(uint16_t));
                }
            };
            // The short path: no second coverage plane and no fill values to write, and a straight
            // block has no pixels outside the target. Planes passed as null stay unwritten, so
            // their old samples must not be read for this block.
            if (straight && !raw && !fillGiven_) {
                const Unfilled& u = unfilled(in.bufferRow, in.column);
                straightIn(in.coverage, u.coverageKept ? nullptr : coverage(), nullptr, nullptr);
                straightIn(in.mask, sourceMaskTouched ? sourceMask() : nullptr, u.maskKept ? nullptr : destinationMask(),
                           nullptr);
                // The tiles are scattered: the channel rows of the block
                // after next are asked for while this block's are copied.
                const In* after = i + 2 <= lastBlock ? &ins[static_cast<size_t>(i) + 2] : nullptr;
                for (int c = 0; c < channels_; ++c)
                    straightIn(c < in.blocks.length() ? in.blocks.at(c) : PixBlk16::zeroBlock(), source(c),
                               in.engineWrites ? nullptr : destination(c),
                               after && c < after->blocks.length() && after->blocks.at(c).hasBlock()
                                   ? after->blocks.at(c).data()
                                   : nullptr);
                continue;
            }
            // Copies one block into a plane, turning it where needed. Pixels past the target's
            // edge take the outside value instead of whatever the tile holds there.
            auto copyIn = [&](const PixBlk16& blk, uint16_t* dst, uint16_t outside) {
                const uint16_t* s = blk.samples(scratch);
                if (straight) {
                    for (int b = 0; b < 64; ++b)
                        std::memcpy(dst + base + static_cast<size_t>(b) * stride_, s + b * 64, 64 * sizeof(uint16_t));
                    return;
                }
                for (int b = 0; b < 64; ++b) {
                    uint16_t* row = dst + base + static_cast<size_t>(b) * stride_;
                    for (int a = 0; a < 64; ++a) {
                        int x, y;
                        pixelInBlock(a, b, x, y);
                        // x and y are offsets in the target block, so the test is made after the
                        // turn. With validW = 36, x = 35 is the last column taken from the tile.
                        const bool out = partial && (o.x + x < 0 || o.y + y < 0 || x >= validW || y >= validH);
                        row[a] = out ? outside : s[y * 64 + x];
                    }
                }
            };
            // Coverage outside the target is zero even when the filter gives outside values; those
            // apply to the mask and channels only.
            copyIn(in.coverage, coverage(), 0);
            copyIn(in.mask, sourceMask(), outsideGiven_ ? outsideMask_ : 0);
            for (int c = 0; c < channels_; ++c) {
                // Channels beyond the filter's list fall back to zero.
                const uint16_t outside = outsideGiven_ && c < outsideValues_.count() ? *outsideValues_.at(c) : 0;
                copyIn(c < in.blocks.length() ? in.blocks.at(c) : PixBlk16::zeroBlock(), source(c), outside);
            }
            for (int b = 0; b < 64; ++b) {
                const size_t at = base + static_cast<size_t>(b) * stride_;
                // Saved before modulate() changes the coverage plane, since a row may be modulated
                // again from the coverage as filled.
                if (raw)
                    std::memcpy(rawCoverage() + at, coverage() + at, 64 * sizeof(uint16_t));
                if (fillGiven_) {
                    for (int c = 0; c < channels_; ++c) {
                        const uint16_t v = c < fillValues_.count() ? *fillValues_.at(c) : 0;
                        std::fill(destination(c) + at, destination(c) + at + 64, v);
                    }
                    std::fill(destinationMask() + at, destinationMask() + at + 64, fillMask_);
                } else {
                    // The destination starts as the turned source, outside values included. This
                    // path copies it even for blocks the engine writes itself.
                    for (int c = 0; c < channels_; ++c)
                        std::memcpy(destination(c) + at, source(c) + at, 64 * sizeof(uint16_t));
                    std::memcpy(destinationMask() + at, sourceMask() + at, 64 * sizeof(uint16_t));
                }
            }
        }
    });
}

// Shifts the band down the image by whole block rows. With 5 block rows and rows = 2, the last 3
// move to the front, and buffer rows 3 and 4 hold stale samples until fillRows replaces them.
void Pinsel::FilterBuff::Frame::moveUp(int rows)
{
    if (blocksHigh_ <= rows) {
        // Nothing stays: no workers to wake for an empty move.
        firstRow_ += rows;
        return;
    }
    const size_t rowBlock = static_cast<size_t>(64) * stride_ * static_cast<size_t>(rows);
    ParallelRows::run(planeCount_, 1, [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            uint16_t* p = plane(i);
            // The two ranges overlap when more than half of the rows stay, so memcpy would not do.
            std::memmove(p, p + rowBlock, (planeSize_ - rowBlock) * sizeof(uint16_t));
        }
    });
    // The kept tiles stand in for plane contents and must move with them, or the write-back would
    // pair a block with another block's coverage or mask.
    std::move(unfilled_.begin() + static_cast<std::ptrdiff_t>(rows) * blocksWide_, unfilled_.end(), unfilled_.begin());
    firstRow_ += rows;
}

} // namespace QV
