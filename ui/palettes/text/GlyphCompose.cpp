#include "ui/palettes/text/GlyphCompose.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/PixBlk16.h"

namespace {

int tileFloor(int v)
{
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

// Adds the rows' coverage levels to out, 64 samples a row; n samples of
// rows rows, the coverage rows stride apart.
void addLevels(uint16_t* out, const uint8_t* coverage, int n, int rows, size_t stride)
{
    for (int r = 0; r < rows; ++r, out += 64, coverage += stride)
        for (int i = 0; i < n; ++i) {
            // 64 gives 255 x 257, which saturates whatever was there.
            // Every step fits 16 bits, so the sum is a saturating
            // 16-bit add.
            const uint16_t c = coverage[i] > 64 ? 64 : coverage[i];
            const uint16_t level = uint16_t(uint16_t(uint16_t(c * 255) >> 6) * 257);
            const uint16_t sum = uint16_t(out[i] + level);
            out[i] = sum < level ? 0xFFFF : sum;
        }
}

} // namespace

GlyphCompose::TileMarks::TileMarks(const QV::FBitmap* node)
{
    if (node && !node->boundless && node->width > 0 && node->height > 0) {
        columns_ = (node->width + 63) / 64;
        rows_ = (node->height + 63) / 64;
    }
}

bool GlyphCompose::TileMarks::insert(int tx, int ty)
{
    if (tx < 0 || ty < 0 || tx >= columns_ || ty >= rows_)
        return others_.insert({tx, ty}).second;
    if (flags_.empty())
        flags_.assign(size_t(columns_) * size_t(rows_), 0);
    uint8_t& f = flags_[size_t(ty) * size_t(columns_) + size_t(tx)];
    if (f)
        return false;
    f = 1;
    return true;
}

GlyphCompose::GlyphCompose(QV::FBitmap* target, const TextRect& placement)
    : target_(target), placement_(placement), targetTiles_(target), maskTiles_(target ? target->mask : nullptr)
{
    if (target_ && target_->mask && target_->mask->editable)
        mask_ = target_->mask;
    // Only the plain node's tiles are its samples; any other class keeps
    // its own block reads and writes.
    if (mask_ && !mask_->boundless && typeid(*mask_) == typeid(QV::FBitmap16Bit))
        mask16_ = static_cast<QV::FBitmap16Bit*>(mask_);
}

uint16_t GlyphCompose::levelFor(uint8_t c)
{
    if (c >= 64)
        return 0xFFFF;
    return uint16_t((c * 255 / 64) * 257);
}

void GlyphCompose::announceTarget(int x, int y)
{
    const std::pair<int, int> tile(tileFloor(x), tileFloor(y));
    if (tile == lastTargetTile_)
        return;
    lastTargetTile_ = tile;
    if (targetTiles_.insert(tile.first, tile.second))
        target_->touchTile(QV::Point(x, y));
}

void GlyphCompose::compose(int32_t left, int32_t top, const uint8_t* coverage, int width, int height, int stride)
{
    if (!target_ || !mask_ || !coverage || width <= 0 || height <= 0 || stride < width)
        return;
    // The glyph in target coordinates, clipped to the target when bounded.
    int64_t x0 = int64_t(left) - placement_.left, y0 = int64_t(top) - placement_.top;
    int64_t x1 = x0 + width, y1 = y0 + height;   // exclusive
    const int64_t gx = x0, gy = y0;
    if (!target_->boundless) {
        x0 = std::max<int64_t>(x0, 0);
        y0 = std::max<int64_t>(y0, 0);
        x1 = std::min<int64_t>(x1, target_->width);
        y1 = std::min<int64_t>(y1, target_->height);
    }
    // Then to the mask, in its own coordinates.
    const int64_t mox = mask_->offset.x, moy = mask_->offset.y;
    int64_t mx0 = x0 - mox, my0 = y0 - moy, mx1 = x1 - mox, my1 = y1 - moy;
    if (!mask_->boundless) {
        mx0 = std::max<int64_t>(mx0, 0);
        my0 = std::max<int64_t>(my0, 0);
        mx1 = std::min<int64_t>(mx1, mask_->width);
        my1 = std::min<int64_t>(my1, mask_->height);
    }
    if (mx0 >= mx1 || my0 >= my1 || mx0 < INT_MIN / 2 || mx1 > INT_MAX / 2 || my0 < INT_MIN / 2 || my1 > INT_MAX / 2)
        return;
    // Tile by tile of the mask, each changed where it lies or read and
    // stored as one block.
    const bool alignedOffset = mox % 64 == 0 && moy % 64 == 0;
    for (int ty = tileFloor(int(my0)); ty * 64 < my1; ++ty) {
        const int by0 = std::max<int>(int(my0), ty * 64), by1 = std::min<int>(int(my1), ty * 64 + 64);
        for (int tx = tileFloor(int(mx0)); tx * 64 < mx1; ++tx) {
            const int bx0 = std::max<int>(int(mx0), tx * 64), bx1 = std::min<int>(int(mx1), tx * 64 + 64);
            const int n = bx1 - bx0;
            const size_t at0 = size_t(bx0 + mox - gx);
            // Untouched tiles are neither announced nor read.
            bool any = false;
            for (int my = by0; my < by1 && !any; ++my) {
                const uint8_t* row = coverage + size_t(my + moy - gy) * size_t(stride) + at0;
                uint8_t bits = 0;
                for (int i = 0; i < n; ++i)
                    bits |= row[i];
                any = bits != 0;
            }
            if (!any)
                continue;
            const QV::Point origin(tx * 64, ty * 64);
            if (maskTiles_.insert(tx, ty))
                mask_->touchTile(origin);
            if (alignedOffset) {
                // Target tiles lie over mask tiles one to one.
                if (targetTiles_.insert(tx + int(mox / 64), ty + int(moy / 64)))
                    target_->touchTile(QV::Point(int(origin.x + mox), int(origin.y + moy)));
            } else {
                for (int my = by0; my < by1; ++my) {
                    const uint8_t* row = coverage + size_t(my + moy - gy) * size_t(stride) + at0;
                    for (int i = 0; i < n; ++i)
                        if (row[i])
                            announceTarget(int(bx0 + i + mox), int(my + moy));
                }
            }
            const uint8_t* rows = coverage + size_t(by0 + moy - gy) * size_t(stride) + at0;
            const int inTile = (by0 - ty * 64) * 64 + (bx0 - tx * 64);
            if (uint16_t* d = mask16_ ? mask16_->writableTile(tx, ty) : nullptr) {
                addLevels(d + inTile, rows, n, by1 - by0, size_t(stride));
                continue;
            }
            QV::PixBlk16 block(0);
            mask_->getBlock(block, origin);
            addLevels(block.writableDataExpanded() + inTile, rows, n, by1 - by0, size_t(stride));
            block.changed = 1;
            mask_->storeBlock(block, origin, true);
        }
    }
}
