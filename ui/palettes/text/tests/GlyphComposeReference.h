/*
 * Adds glyph coverage to a layer's editable mask in 64 by 64 tiles, by the simplest steps. A
 * compose call turns the glyph rectangle from absolute into target and then mask coordinates,
 * clips it at both, and walks the mask tiles that remain. A tile with coverage is first announced
 * on mask and target, then read, added to and stored. Announced tiles stay known for the object's
 * life, so one object has to serve a whole run of glyphs if each tile is to be told once.
 */
#pragma once
// The plain form of the glyph compose, kept as the guard of the fast one:
// each touched tile read as a block, changed and stored back, and the
// announced tiles remembered in ordered sets.
#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "ui/palettes/text/TextGlyphSource.h"

class ReferenceGlyphCompose {
public:
    ReferenceGlyphCompose(QV::FBitmap* target, const TextRect& placement) : target_(target), placement_(placement)
    {
        if (target_ && target_->mask && target_->mask->editable)
            mask_ = target_->mask;
    }

    void compose(int32_t left, int32_t top, const uint8_t* coverage, int width, int height, int stride)
    {
        if (!target_ || !mask_ || !coverage || width <= 0 || height <= 0 || stride < width)
            return;
        int64_t x0 = int64_t(left) - placement_.left, y0 = int64_t(top) - placement_.top;
        int64_t x1 = x0 + width, y1 = y0 + height;
        // The unclipped corner is kept because the coverage index counts from the glyph's own
        // first pixel: a glyph at -1 is read from its column 1.
        const int64_t gx = x0, gy = y0;
        if (!target_->boundless) {
            x0 = std::max<int64_t>(x0, 0);
            y0 = std::max<int64_t>(y0, 0);
            x1 = std::min<int64_t>(x1, target_->width);
            y1 = std::min<int64_t>(y1, target_->height);
        }
        const int64_t mox = mask_->offset.x, moy = mask_->offset.y;
        int64_t mx0 = x0 - mox, my0 = y0 - moy, mx1 = x1 - mox, my1 = y1 - moy;
        if (!mask_->boundless) {
            mx0 = std::max<int64_t>(mx0, 0);
            my0 = std::max<int64_t>(my0, 0);
            mx1 = std::min<int64_t>(mx1, mask_->width);
            my1 = std::min<int64_t>(my1, mask_->height);
        }
        // Boundless bitmaps skip the clipping, so the range is held to half of int here; without
        // that the casts to int and tx * 64 + 64 could overflow.
        if (mx0 >= mx1 || my0 >= my1 || mx0 < INT_MIN / 2 || mx1 > INT_MAX / 2 || my0 < INT_MIN / 2 ||
            my1 > INT_MAX / 2)
            return;
        const bool alignedOffset = mox % 64 == 0 && moy % 64 == 0;
        for (int ty = tileFloor(int(my0)); ty * 64 < my1; ++ty) {
            const int by0 = std::max<int>(int(my0), ty * 64), by1 = std::min<int>(int(my1), ty * 64 + 64);
            for (int tx = tileFloor(int(mx0)); tx * 64 < mx1; ++tx) {
                const int bx0 = std::max<int>(int(mx0), tx * 64), bx1 = std::min<int>(int(mx1), tx * 64 + 64);
                const int n = bx1 - bx0;
                const size_t at0 = size_t(bx0 + mox - gx);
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
                if (maskTiles_.insert({tx, ty}).second)
                    mask_->touchTile(origin);
                // With an offset in whole tiles a mask tile lies on one target tile: offset 64,
                // -128 puts mask tile 0, 0 on target tile 1, -2. With another offset it can
                // straddle up to four, so the target tiles are found from the pixels that have
                // coverage.
                if (alignedOffset) {
                    const std::pair<int, int> t(tx + int(mox / 64), ty + int(moy / 64));
                    if (targetTiles_.insert(t).second)
                        target_->touchTile(QV::Point(int(origin.x + mox), int(origin.y + moy)));
                } else {
                    for (int my = by0; my < by1; ++my) {
                        const uint8_t* row = coverage + size_t(my + moy - gy) * size_t(stride) + at0;
                        for (int i = 0; i < n; ++i)
                            if (row[i])
                                announceTarget(int(bx0 + i + mox), int(my + moy));
                    }
                }
                QV::PixBlk16 block(0);
                mask_->getBlock(block, origin);
                uint16_t* d = block.writableDataExpanded();
                for (int my = by0; my < by1; ++my) {
                    const uint8_t* row = coverage + size_t(my + moy - gy) * size_t(stride) + at0;
                    uint16_t* out = d + (my - ty * 64) * 64 + (bx0 - tx * 64);
                    for (int i = 0; i < n; ++i) {
                        const uint16_t c = row[i] > 64 ? 64 : row[i];
                        // Coverage 64 gives 16320 >> 6 = 255, times 257 = 65535; coverage 1 gives
                        // 3 * 257 = 771.
                        const uint16_t level = uint16_t(uint16_t(uint16_t(c * 255) >> 6) * 257);
                        // An overflowing 16-bit sum wraps and is then smaller than level, which is
                        // how the hold at full is decided.
                        const uint16_t sum = uint16_t(out[i] + level);
                        out[i] = sum < level ? 0xFFFF : sum;
                    }
                }
                block.changed = 1;
                mask_->storeBlock(block, origin, true);
            }
        }
    }

private:
    // Rounds down where plain division would go toward zero: -1 and -64 give -1, -65 gives -2.
    static int tileFloor(int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }

    void announceTarget(int x, int y)
    {
        const std::pair<int, int> tile(tileFloor(x), tileFloor(y));
        if (tile == lastTargetTile_)
            return;
        lastTargetTile_ = tile;
        if (targetTiles_.insert(tile).second)
            target_->touchTile(QV::Point(x, y));
    }

    QV::FBitmap* target_;
    QV::FBitmap* mask_ = nullptr;
    TextRect placement_;
    std::set<std::pair<int, int>> targetTiles_;
    std::set<std::pair<int, int>> maskTiles_;
    // No pixel position divided by 64 gives this tile, so the first pixel can't be taken for a
    // repeat.
    std::pair<int, int> lastTargetTile_{INT32_MIN, INT32_MIN};
};
