// Moving pixels between the target and the frame's planes: rotated on the
// way in, rotated back (mirror first) on the way out, merged through the
// coverage with the run's merge kind.
#include <cstring>

#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlkList.h"
#include "filters/framework/FilterBuffFrame.h"
#include "filters/framework/FilterMerge.h"
#include "filters/framework/FilterPixBlk.h"

namespace QV {

using namespace windows;

Pinsel::FilterBuff::Frame::Frame(FilterBuff& filter, Pinsel*, FBitmap* target, FBitmap* activeMask,
                                 const Array<FBitmap*>& coverage, bool limited)
    : f_(filter), T_(target), M_(activeMask), cov_(coverage), limited_(limited)
{
    paddedW_ = (target->width + 63) / 64 * 64;
    paddedH_ = (target->height + 63) / 64 * 64;
    const bool odd = (filter.orientation & 1) != 0;
    orientedW_ = odd ? paddedH_ : paddedW_;
    orientedH_ = odd ? paddedW_ : paddedH_;
}

Point Pinsel::FilterBuff::Frame::toTarget(const Point& p) const
{
    switch (f_.orientation & 3) {
    case 1:
        return Point(p.y, paddedH_ - 1 - p.x);
    case 2:
        return Point(p.x, paddedH_ - 1 - p.y);
    case 3:
        return Point(p.y, p.x);
    default:
        return p;
    }
}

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
    const Point p = toTarget(Point(u * 64, v * 64));
    return Point(floor64(p.x) * 64, floor64(p.y) * 64);
}

void Pinsel::FilterBuff::Frame::pixelInBlock(int a, int b, int& x, int& y) const
{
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

void Pinsel::FilterBuff::Frame::allocate(int channels, int blocksWide, int blocksHigh, int firstColumn, int firstRow)
{
    channels_ = channels;
    blocksWide_ = blocksWide;
    blocksHigh_ = blocksHigh;
    firstColumn_ = firstColumn;
    firstRow_ = firstRow;
    stride_ = blocksWide * 64;
    planeSize_ = static_cast<size_t>(stride_) * static_cast<size_t>(blocksHigh) * 64;
    planes_.assign(planeSize_ * static_cast<size_t>(3 + 2 * channels), 0);
    fillValues_.clear();
    fillMask_ = 0;
    fillGiven_ = f_.initialFill(T_, M_, fillValues_, fillMask_);
    outsideValues_.clear();
    outsideMask_ = 0;
    outsideGiven_ = f_.outsideValue(outsideValues_, outsideMask_);
}

void Pinsel::FilterBuff::Frame::fillRow(int bufferRow, int orientedRow)
{
    PixBlkList blocks;
    PixBlk16 cov(0), mask(0);
    uint16_t scratch[64 * 64];
    for (int bc = 0; bc < blocksWide_; ++bc) {
        const int u = firstColumn_ + bc;
        const Point o = targetBlockOf(u, orientedRow);
        const bool inside = u >= 0 && orientedRow >= 0 && u * 64 < orientedW_ && orientedRow * 64 < orientedH_;
        if (inside && coverageProduct(T_, cov_, o, cov)) {
            if (limited_) {
                Rect b;
                b.set(0, 0, T_->width - 1, T_->height - 1, false);
                cov.setRectMask(o, b);
            }
        } else {
            cov.fillValue(0);
        }
        if (inside)
            blocksAt(*T_, blocks, o);
        else
            blocks.fillEmpty(channels_);
        mask.fillValue(0xFFFF);
        if (T_->mask)
            blockAt(*T_->mask, mask, coverageOrigin(T_, T_->mask, o), 0);
        if (!inside)
            mask.fillValue(0);
        const size_t base = static_cast<size_t>(bufferRow) * 64 * stride_ + static_cast<size_t>(bc) * 64;
        // Samples of a block past the target's edge read as empty, or as the
        // engine's outside value.
        const int validW = T_->width - o.x, validH = T_->height - o.y;
        const bool partial = o.x < 0 || o.y < 0 || validW < 64 || validH < 64;
        auto copyIn = [&](const PixBlk16& blk, uint16_t* dst, uint16_t outside) {
            const uint16_t* s = blk.samples(scratch);
            for (int b = 0; b < 64; ++b) {
                uint16_t* row = dst + base + static_cast<size_t>(b) * stride_;
                for (int a = 0; a < 64; ++a) {
                    int x, y;
                    pixelInBlock(a, b, x, y);
                    const bool out = partial && (o.x + x < 0 || o.y + y < 0 || x >= validW || y >= validH);
                    row[a] = out ? outside : s[y * 64 + x];
                }
            }
        };
        copyIn(cov, coverage(), 0);
        copyIn(mask, sourceMask(), outsideGiven_ ? outsideMask_ : 0);
        for (int c = 0; c < channels_; ++c) {
            const uint16_t outside = outsideGiven_ && c < outsideValues_.count() ? *outsideValues_.at(c) : 0;
            copyIn(c < blocks.length() ? blocks.at(c) : PixBlk16::zeroBlock(), source(c), outside);
        }
        for (int b = 0; b < 64; ++b) {
            const size_t at = base + static_cast<size_t>(b) * stride_;
            if (fillGiven_) {
                for (int c = 0; c < channels_; ++c) {
                    const uint16_t v = c < fillValues_.count() ? *fillValues_.at(c) : 0;
                    std::fill(destination(c) + at, destination(c) + at + 64, v);
                }
                std::fill(destinationMask() + at, destinationMask() + at + 64, fillMask_);
            } else {
                for (int c = 0; c < channels_; ++c)
                    std::memcpy(destination(c) + at, source(c) + at, 64 * sizeof(uint16_t));
                std::memcpy(destinationMask() + at, sourceMask() + at, 64 * sizeof(uint16_t));
            }
        }
    }
}

void Pinsel::FilterBuff::Frame::writeBackRow(int bufferRow, int orientedRow, int firstColumn, int lastColumn)
{
    if (orientedRow < 0 || orientedRow * 64 >= orientedH_)
        return;
    PixBlkList original, processed;
    PixBlk16 cov(0), mask(0), processedMask(0);
    for (int bc = 0; bc < blocksWide_; ++bc) {
        const int u = firstColumn_ + bc;
        if (u < firstColumn || u > lastColumn || u < 0 || u * 64 >= orientedW_)
            continue;
        const Point o = targetBlockOf(u, orientedRow);
        if (!reaches(*T_, o))
            continue;
        const size_t base = static_cast<size_t>(bufferRow) * 64 * stride_ + static_cast<size_t>(bc) * 64;
        auto copyOut = [&](PixBlk16& blk, const uint16_t* src) {
            uint16_t* d = blk.writableDataExpanded();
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
        copyOut(cov, coverage());
        if (isEmpty(cov))
            continue;
        blocksAt(*T_, original, o);
        processed = original;
        bool changed = false;
        for (int c = 0; c < channels_ && c < processed.length(); ++c) {
            copyOut(processed.at(c), destination(c));
            const PixBlk16& a = processed.at(c);
            const PixBlk16& b = original.at(c);
            if (a.isUniform() && b.isUniform()) {
                changed = changed || a.fill != b.fill;
            } else {
                uint16_t sa[64 * 64], sb[64 * 64];
                changed = changed || std::memcmp(a.samples(sa), b.samples(sb), sizeof sa) != 0;
            }
        }
        copyOut(processedMask, destinationMask());
        mask.fillValue(0xFFFF);
        if (M_)
            blockAt(*M_, mask, coverageOrigin(T_, M_, o), 0);
        const int kind = f_.mergeKind;
        const bool touchesMask = M_ && (kind == MergeWithMask || kind == MergeMaskOnly || kind == MergeByMask ||
                                        kind == MergeOver);
        if (!changed && !touchesMask)
            continue;
        if (!mergeFilterBlock(kind, original, processed, M_ != nullptr, mask, processedMask, cov))
            continue;
        for (int c = 0; c < original.length(); ++c)
            original.at(c).compact();
        T_->putBlockFromList(original, o, true);
        if (touchesMask) {
            mask.compact();
            M_->putBlock(mask, coverageOrigin(T_, M_, o), true);
        }
    }
}

void Pinsel::FilterBuff::Frame::moveUp()
{
    const size_t rowBlock = static_cast<size_t>(64) * stride_;
    for (int i = 0; i < 3 + 2 * channels_; ++i) {
        uint16_t* p = plane(i);
        std::memmove(p, p + rowBlock, (planeSize_ - rowBlock) * sizeof(uint16_t));
    }
    ++firstRow_;
}

} // namespace QV
